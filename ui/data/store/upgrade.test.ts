import { describe, expect, it } from 'vitest';

import type { Database } from './connection';
import { dumpDatabase, runScript } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { EXPECTED_COLUMNS, EXPECTED_INDEXES, readShape } from '../testing/schemaShape';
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

// A file from the time visits named their patient as a "subject" (beside the older patient_id
// and an animal_id), with the old check-in columns and statuses, an old `drugs` table, tables
// lacking their later columns, and visits that name no patient but have services and notes.
const SUBJECT_ERA_FILE = `
CREATE TABLE patients (id INTEGER PRIMARY KEY AUTOINCREMENT, first_name TEXT NOT NULL, last_name TEXT NOT NULL,
  personal_number TEXT NOT NULL UNIQUE, date_of_birth TEXT NOT NULL, gender TEXT NOT NULL, email TEXT,
  phone TEXT NOT NULL, city TEXT NOT NULL, blood_type TEXT, allergies TEXT, medical_history TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP, sync_id TEXT);
CREATE INDEX idx_patients_sync_id ON patients(sync_id);
INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id) VALUES
  (1, 'Ana', 'Hoxha', 'J00000001', '1990-01-01', 'female', '', 'Tiranë', 'p-1'),
  (2, 'Besnik', 'Leka', 'J00000002', '1985-02-02', 'male', '', 'Durrës', 'p-2'),
  (3, 'Cima', 'Marku', 'J00000003', '2019-03-03', 'female', '', 'Vlorë', NULL);
CREATE TABLE services (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);
INSERT INTO services (name) VALUES ('Vizitë');
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, role TEXT NOT NULL DEFAULT 'doctor');
INSERT INTO users (name) VALUES ('Dr. Lala');
CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT, status TEXT NOT NULL DEFAULT 'scheduled',
  scheduled_at TEXT, scheduled_service_id INTEGER, checked_in_at TEXT, checked_out_at TEXT, assigned_user TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  sync_id TEXT, device_id TEXT, needs_sync INTEGER DEFAULT 1, synced_at TEXT,
  patient_id INTEGER, animal_id INTEGER, subject_id INTEGER, subject_sync_id TEXT, subject_type TEXT, subject_name TEXT);
CREATE INDEX idx_sessions_subject_sync_id ON sessions(subject_sync_id);
CREATE INDEX idx_sessions_patient_id ON sessions(patient_id);
CREATE INDEX idx_sessions_subject_kind ON sessions(status) WHERE subject_type = 'patient';
INSERT INTO sessions (id, status, checked_in_at, checked_out_at, patient_id, animal_id, subject_id, subject_sync_id, subject_type, subject_name, sync_id) VALUES
  (1, 'checked_out', '2023-05-01 09:00:00', '2023-05-01 09:30:00', NULL, NULL, 1, 'p-1', 'patient', 'Ana Hoxha', 's-1'),
  (2, 'checked_in', '2023-05-02 10:00:00', NULL, 2, NULL, NULL, NULL, NULL, NULL, 's-2'),
  (3, 'checked_out', '2023-05-03 11:00:00', '2023-05-03 11:10:00', NULL, 1, 1, 'a-1', 'animal', 'Rex', 's-3'),
  (4, 'scheduled', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 's-4'),
  (5, 'scheduled', NULL, NULL, NULL, NULL, 3, NULL, 'patient', 'Cima Marku', NULL);
CREATE TABLE session_services (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER REFERENCES sessions(id),
  session_sync_id TEXT, service_id INTEGER, name TEXT NOT NULL, price REAL DEFAULT 0, kind TEXT NOT NULL DEFAULT 'simple',
  notes TEXT, form_data TEXT, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  sync_id TEXT, device_id TEXT, needs_sync INTEGER DEFAULT 1, synced_at TEXT);
INSERT INTO session_services (id, session_id, session_sync_id, name, price, kind, sync_id) VALUES
  (1, 1, 's-1', 'Vizitë', 20, 'simple', 'ss-1'),
  (2, 3, 's-3', 'Vaksinë', 15, 'simple', 'ss-2'),
  (3, 4, 's-4', 'Konsultë', 25, 'consultation', NULL);
CREATE TABLE general_service (id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_service_id INTEGER NOT NULL REFERENCES session_services(id), session_id INTEGER REFERENCES sessions(id),
  service_id INTEGER, notes TEXT, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP);
INSERT INTO general_service (session_service_id, session_id, notes) VALUES (1, 1, 'kept'), (2, 3, 'animal');
CREATE TABLE general_consultation_service (id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_service_id INTEGER NOT NULL REFERENCES session_services(id), session_id INTEGER REFERENCES sessions(id),
  service_id INTEGER, subjective TEXT, objective TEXT, assessment TEXT, plan TEXT, prescriptions TEXT,
  recommendations TEXT, bp TEXT, heart_rate TEXT, temperature TEXT, spo2 TEXT, weight TEXT, height TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP);
INSERT INTO general_consultation_service (session_service_id, session_id, subjective) VALUES (3, 4, 'orphan');
CREATE TABLE animals (id INTEGER PRIMARY KEY, sync_id TEXT);
INSERT INTO animals VALUES (1, 'a-1');
CREATE TABLE text_suggestions (id INTEGER PRIMARY KEY AUTOINCREMENT, field_key TEXT NOT NULL,
  term TEXT NOT NULL COLLATE NOCASE, weight INTEGER NOT NULL DEFAULT 0,
  last_used_at DATETIME DEFAULT CURRENT_TIMESTAMP, UNIQUE(field_key, term));
INSERT INTO text_suggestions (field_key, term, weight, last_used_at) VALUES
  ('consultation.prescriptions', 'IBUPROFEN', 5, '2023-03-03 00:00:00');
CREATE TABLE drugs (id INTEGER PRIMARY KEY, name TEXT, weight INTEGER, last_used_at TEXT);
INSERT INTO drugs (name, weight, last_used_at) VALUES
  ('amoxicillin', 7, '2023-01-01 10:00:00'), ('Ibuprofen', NULL, NULL), ('Kolloid', 1, '2023-02-02 00:00:00'), (NULL, 2, NULL);
`;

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
