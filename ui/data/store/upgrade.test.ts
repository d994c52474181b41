import { describe, expect, it } from 'vitest';

import type { Database } from './connection';
import { dumpDatabase, runScript } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { EXPECTED_COLUMNS, EXPECTED_INDEXES, readShape } from '../testing/schemaShape';
import { SUBJECT_ERA_FILE } from '../testing/olderFiles';
import { openRawDatabase, openWindow, sequentialUuids } from '../testing/window';

const host = useSqlHost();

async function start(): Promise<string> {
  const win = await openWindow(host.current);
  win.uuid.setUuidSource(sequentialUuids('b0000000'));
  await win.db.initDatabase();
  return win.device.getDeviceId();
}

/** Every column of the current schema is there (older tables keep their own order and may
 *  carry extra legacy columns), and the indexes are exactly the current ones. */
async function expectCurrentShape(db: Database, extraColumns: Record<string, string[]> = {}): Promise<void> {
  const shape = await readShape(db);
  for (const [table, columns] of Object.entries(EXPECTED_COLUMNS)) {
    const names = columns.map((c) => c.split(' ')[0]);
    expect(new Set(shape.columns[table].map((c) => c.split(' ')[0])), table).toEqual(
      new Set([...names, ...(extraColumns[table] ?? [])]),
    );
  }
  expect(shape.indexes).toEqual(EXPECTED_INDEXES);
}

async function expectSecondStartChangesNothing(db: Database): Promise<void> {
  const upgraded = await dumpDatabase(db);
  await start();
  expect(await dumpDatabase(db)).toBe(upgraded);
}


describe('the set-up of a file from the time visits named a subject', () => {
  it('links visits to patients, drops the legacy columns and removes visits without a patient', async () => {
    const fixture = await openRawDatabase(host.current);
    await runScript(fixture, SUBJECT_ERA_FILE);
    const deviceId = await start();
    const db = await openRawDatabase(host.current);

    await expectCurrentShape(db, { sessions: ['animal_id'] });
    expect(
      await db.select(
        'SELECT id, status, started_at, ended_at, patient_id, patient_sync_id, animal_id FROM sessions ORDER BY id',
      ),
    ).toEqual([
      { id: 1, status: 'active', started_at: '2023-05-01 09:00:00', ended_at: '2023-05-01 09:30:00', patient_id: 1, patient_sync_id: 'p-1', animal_id: null },
      { id: 2, status: 'active', started_at: '2023-05-02 10:00:00', ended_at: null, patient_id: 2, patient_sync_id: 'p-2', animal_id: null },
      { id: 5, status: 'scheduled', started_at: null, ended_at: null, patient_id: 3, patient_sync_id: null, animal_id: null },
    ]);
    // The animal's visit and the visit without a patient went with their services and notes.
    expect(await db.select('SELECT id, session_id, status FROM session_services')).toEqual([
      { id: 1, session_id: 1, status: 'final' },
    ]);
    expect(await db.select('SELECT session_service_id, notes FROM general_service')).toEqual([
      { session_service_id: 1, notes: 'kept' },
    ]);
    expect(await db.select('SELECT COUNT(*) AS n FROM general_consultation_service')).toEqual([{ n: 0 }]);
    expect(await db.select('SELECT id, sync_id FROM animals')).toEqual([{ id: 1, sync_id: 'a-1' }]);

    // Rows without a sync id got one with this device's id; the others kept theirs.
    expect(await db.select('SELECT id, sync_id, device_id, needs_sync FROM patients ORDER BY id')).toEqual([
      { id: 1, sync_id: 'p-1', device_id: null, needs_sync: 1 },
      { id: 2, sync_id: 'p-2', device_id: null, needs_sync: 1 },
      { id: 3, sync_id: 'b0000000-0000-4000-8000-000000000002', device_id: deviceId, needs_sync: 1 },
    ]);
    for (const table of ['services', 'users', 'sessions', 'session_services']) {
      expect(await db.select(`SELECT COUNT(*) AS n FROM ${table} WHERE sync_id IS NULL`), table).toEqual([{ n: 0 }]);
    }
    expect(await db.select('SELECT price, duration_minutes, capture_kind, icon, color FROM services WHERE id = 1')).toEqual([
      { price: 0, duration_minutes: 15, capture_kind: 'simple', icon: '', color: 'gray' },
    ]);

    // The drugs became prescription terms, merged case-insensitively with the larger weight and
    // the later use; the nameless one was skipped.
    expect(await db.select("SELECT name FROM sqlite_master WHERE name = 'drugs'")).toEqual([]);
    expect(
      await db.select(
        `SELECT term, weight, last_used_at FROM text_suggestions
          WHERE term IN ('amoxicillin', 'IBUPROFEN', 'Kolloid') ORDER BY term`,
      ),
    ).toEqual([
      { term: 'amoxicillin', weight: 7, last_used_at: '2023-01-01 10:00:00' },
      { term: 'IBUPROFEN', weight: 5, last_used_at: '2023-03-03 00:00:00' },
      { term: 'Kolloid', weight: 3, last_used_at: '2023-02-02 00:00:00' },
    ]);
    expect(await db.select('SELECT COUNT(*) AS n FROM text_suggestions')).toEqual([{ n: 51 }]);

    await expectSecondStartChangesNothing(db);
  });

  it('finishes a file whose earlier upgrade stopped half-way, with old and new columns side by side', async () => {
    const fixture = await openRawDatabase(host.current);
    await runScript(
      fixture,
      `CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT, status TEXT NOT NULL DEFAULT 'scheduled',
         scheduled_at TEXT, scheduled_service_id INTEGER, started_at TEXT, ended_at TEXT, assigned_user TEXT,
         created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
         sync_id TEXT, device_id TEXT, needs_sync INTEGER DEFAULT 1, synced_at TEXT,
         checked_in_at TEXT, checked_out_at TEXT, subject_id INTEGER, subject_sync_id TEXT, patient_sync_id TEXT);
       CREATE INDEX idx_sessions_checked_in ON sessions(checked_in_at);
       INSERT INTO sessions (id, status, started_at, ended_at, checked_in_at, checked_out_at, subject_id, subject_sync_id, patient_sync_id) VALUES
         (1, 'checked_out', NULL, '2023-06-01 08:20:00', '2023-06-01 08:00:00', '2023-06-01 08:30:00', 1, 'p-1', NULL),
         (2, 'active', '2023-06-02 09:00:00', NULL, NULL, NULL, 2, NULL, 'p-2');`,
    );
    await start();
    const db = await openRawDatabase(host.current);

    await expectCurrentShape(db);
    expect(await db.select('SELECT id, status, started_at, ended_at, patient_id, patient_sync_id FROM sessions ORDER BY id')).toEqual([
      { id: 1, status: 'active', started_at: '2023-06-01 08:00:00', ended_at: '2023-06-01 08:20:00', patient_id: 1, patient_sync_id: 'p-1' },
      { id: 2, status: 'active', started_at: '2023-06-02 09:00:00', ended_at: null, patient_id: 2, patient_sync_id: 'p-2' },
    ]);
    await expectSecondStartChangesNothing(db);
  });
});

describe('the unique sync-id indexes', () => {
  it('replace repeated sync ids by fresh ones before the index is made, and keep the links by id', async () => {
    await start();
    const db = await openRawDatabase(host.current);
    await runScript(
      db,
      `DROP INDEX idx_patients_sync_id;
       CREATE INDEX idx_patients_sync_id ON patients(sync_id);
       DROP INDEX idx_sessions_sync_id;
       DROP INDEX idx_activities_sync_id;
       INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id, needs_sync) VALUES
         (1, 'Ana', 'Hoxha', 'J1', '1990-01-01', 'female', '', 'Tiranë', 'p-dup', 0),
         (2, 'Besa', 'Hoxha', 'J2', '1992-01-01', 'female', '', 'Tiranë', 'p-dup', 0);
       INSERT INTO sessions (id, patient_id, patient_sync_id, sync_id, needs_sync) VALUES
         (1, 1, 'p-dup', 's-dup', 0), (2, 2, 'p-dup', 's-dup', 0), (3, 2, 'p-dup', 's-3', 0);
       INSERT INTO session_services (id, session_id, session_sync_id, name, sync_id) VALUES
         (1, 1, 's-dup', 'A', 'ss-1'), (2, 2, 's-dup', 'B', 'ss-2');
       INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, sync_id, needs_sync) VALUES
         ('patient', 'p-dup', 'patient.created', '2024-01-01 10:00:00', 'act-dup', 0),
         ('patient', 'p-dup', 'patient.created', '2024-01-01 10:00:00', 'act-dup', 0);`,
    );
    await start();

    const fresh = /^b0000000-0000-4000-8000-/;
    const patients = await db.select<{ id: number; sync_id: string; needs_sync: number }>(
      'SELECT id, sync_id, needs_sync FROM patients ORDER BY id',
    );
    expect(patients[0]).toEqual({ id: 1, sync_id: 'p-dup', needs_sync: 0 });
    expect(patients[1].sync_id).toMatch(fresh);
    expect(patients[1].needs_sync).toBe(1);

    const visits = await db.select<{ id: number; sync_id: string; patient_sync_id: string; needs_sync: number }>(
      'SELECT id, sync_id, patient_sync_id, needs_sync FROM sessions ORDER BY id',
    );
    expect(visits.map((v) => v.patient_sync_id)).toEqual(['p-dup', patients[1].sync_id, patients[1].sync_id]);
    expect(visits[0]).toMatchObject({ sync_id: 's-dup', needs_sync: 0 });
    expect(visits[1].sync_id).toMatch(fresh);
    expect(visits[1].needs_sync).toBe(1);
    expect(await db.select('SELECT session_sync_id FROM session_services ORDER BY id')).toEqual([
      { session_sync_id: 's-dup' },
      { session_sync_id: visits[1].sync_id },
    ]);

    const events = await db.select<{ sync_id: string }>('SELECT sync_id FROM activities ORDER BY id');
    expect(events[0].sync_id).toBe('act-dup');
    expect(events[1].sync_id).toMatch(fresh);

    expect((await readShape(db)).indexes).toEqual(EXPECTED_INDEXES);
    await expectSecondStartChangesNothing(db);
  });
});
