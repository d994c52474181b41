import { describe, expect, it } from 'vitest';

import { asBeforeTheBackfills } from '../fixtures/backup/oldData';
import { openBackupStore } from '../fixtures/backup/store';
import { useSqlHost } from '../testing/host';
import { patientInput } from '../testing/store';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

async function start() {
  const store = await openBackupStore(host.current);
  await store.db.initDatabase();
  return store;
}

const OLD_VISITS = `
  INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, created_at, sync_id, parent_name) VALUES
    (1, 'Ana', 'Hoxha', 'J1', '1990-01-01', 'female', '', 'Tiranë', '2023-01-01 08:00:00', 'p-1', NULL),
    (2, 'Era', 'Hoxha', 'J2', '2022-01-01', 'female', '', 'Tiranë', '2023-01-02 08:00:00', 'p-2', 'Drita'),
    (3, 'Besi', 'Kola', 'J3', '2022-01-01', 'male', '', 'Tiranë', '2023-01-03 08:00:00', 'p-3', 'Agim'),
    (4, 'Vesa', 'Kola', 'J4', '2022-01-01', 'female', '', 'Tiranë', '2023-01-04 08:00:00', 'p-4', '  '),
    (5, 'Lira', 'Kola', 'J5', '2022-01-01', 'female', '', 'Tiranë', '2023-01-05 08:00:00', 'p-5', '');
  INSERT INTO patient_guardians (patient_id, name, deleted_at) VALUES (3, 'Removed guardian', '2023-02-01T00:00:00.000Z');
  INSERT INTO sessions (id, patient_id, patient_sync_id, status, scheduled_at, started_at, ended_at, created_at, updated_at, sync_id) VALUES
    (1, 1, 'p-1', 'active', NULL, '2023-03-01T09:00:00.000Z', '2023-03-01T09:30:00.000Z', '2023-03-01 08:55:00', '2023-03-01 09:30:00', 'v-1'),
    (2, 2, 'p-2', 'cancelled', '2023-03-05T10:00', NULL, '', '2023-03-02 08:00:00', '2023-03-04 12:00:00', 'v-2');
  INSERT INTO session_services (id, session_id, session_sync_id, name, kind, status, notes, form_data, created_at, updated_at, sync_id) VALUES
    (1, 1, 'v-1', 'Konsultë', 'consultation', 'final', NULL, '{"heartRate":72,"plan":"Pushim"}', '2023-03-01 09:00:00', '2023-03-01 09:10:00', 's-1'),
    (2, 1, 'v-1', 'Konsultë', 'consultation', 'draft', NULL, 'not json', '2023-03-01 09:00:00', '2023-03-01 09:00:00', 's-2'),
    (3, 1, 'v-1', 'Konsultë', 'consultation', 'final', NULL, '', '2023-03-01 09:00:00', '2023-03-01 09:00:00', 's-3'),
    (4, 1, 'v-1', 'Pastrim', 'simple', 'final', 'Plaga', NULL, '2023-03-01 09:00:00', '2023-03-01 09:00:00', 's-4'),
    (5, 1, 'v-1', 'Pastrim', 'simple', 'final', '', NULL, '2023-03-01 09:00:00', '2023-03-01 09:00:00', 's-5'),
    (6, 1, 'v-1', 'Kontroll', 'pediatric', 'final', NULL, '{"weightKg":9.5,"vaccinesGiven":[{"vaccineName":"MMR","doseNumber":1}]}', '2023-03-01 09:00:00', '2023-03-01 09:00:00', 's-6'),
    (7, 1, 'v-1', 'Konsultë', 'consultation', 'final', NULL, '{"plan":"Kept"}', '2023-03-01 09:00:00', '2023-03-01 09:00:00', 's-7');
  INSERT INTO general_consultation_service (session_service_id, session_id, plan) VALUES (7, 1, 'Already written');
`;

describe('the activities backfill', () => {
  it("synthesises each older record's history, with seq 0 and fixed sync ids", async () => {
    await start();
    const db = await openRawDatabase(host.current);
    await asBeforeTheBackfills(db, OLD_VISITS);
    const store = await start();
    const deviceId = store.device.getDeviceId();

    const events = await db.select<Record<string, unknown>>(
      `SELECT entity_type, entity_sync_id, event_type, occurred_at, payload, sync_id FROM activities
        WHERE entity_sync_id IN ('v-1', 'v-2', 's-1', 's-2', 'p-1') ORDER BY id`,
    );
    expect(events.map((e) => [e.sync_id, e.occurred_at, e.payload])).toEqual([
      ['v-1-created', '2023-03-01 08:55:00', '{"status":"active","scheduled_at":null}'],
      ['v-1-checked_in', '2023-03-01T09:00:00.000Z', '{"checked_in_at":"2023-03-01T09:00:00.000Z"}'],
      ['v-1-checked_out', '2023-03-01T09:30:00.000Z', '{"checked_out_at":"2023-03-01T09:30:00.000Z"}'],
      ['v-2-created', '2023-03-02 08:00:00', '{"status":"cancelled","scheduled_at":"2023-03-05T10:00"}'],
      ['v-2-cancelled', '2023-03-04 12:00:00', null],
      ['s-1-added', '2023-03-01 09:00:00', null],
      ['s-1-finalized', '2023-03-01 09:10:00', null],
      ['s-2-added', '2023-03-01 09:00:00', null],
      ['p-1-created', '2023-01-01 08:00:00', null],
    ]);
    expect(events.map((e) => `${e.entity_type} ${e.event_type}`)).toEqual([
      'session session.created',
      'session session.checked_in',
      'session session.checked_out',
      'session session.created',
      'session session.cancelled',
      'session_service session_service.added',
      'session_service session_service.finalized',
      'session_service session_service.added',
      'patient patient.created',
    ]);
    expect(
      await db.select('SELECT DISTINCT seq, device_id, needs_sync, actor_name, synced_at FROM activities'),
    ).toEqual([{ seq: 0, device_id: deviceId, needs_sync: 1, actor_name: null, synced_at: null }]);

    // The next appended event is numbered as if the backfill had written nothing.
    await store.activities.recordActivity({ entityType: 'patient', entitySyncId: 'p-1', eventType: 'patient.demographics_updated' });
    expect(await db.select("SELECT seq FROM activities WHERE event_type = 'patient.demographics_updated'")).toEqual([{ seq: 1 }]);
  });

  it('runs once: later starts, and a repeat without its flag, leave the log as it is', async () => {
    await start();
    const db = await openRawDatabase(host.current);
    await asBeforeTheBackfills(db, OLD_VISITS);
    await start();
    const log = () => db.select('SELECT * FROM activities ORDER BY id');
    const first = await log();
    expect(first).toHaveLength(23); // 5 visit events, 13 of the services (one a draft), 5 patients

    await db.execute(
      `INSERT INTO sessions (patient_id, patient_sync_id, status, created_at, sync_id) VALUES (1, 'p-1', 'scheduled', '2023-04-01 08:00:00', 'v-new')`,
    );
    await start();
    expect(await log()).toEqual(first);

    await db.execute("DELETE FROM sessions WHERE sync_id = 'v-new'");
    await db.execute("DELETE FROM settings WHERE key = 'activities_backfill_done_v1'");
    await start();
    expect(await log()).toEqual(first);
    expect(await db.select("SELECT value FROM settings WHERE key = 'activities_backfill_done_v1'")).toEqual([{ value: '1' }]);
  });

  it('writes no second history for records that have one when the flag went missing', async () => {
    const store = await start();
    const patientId = await store.patients.addPatient(patientInput({ personalNumber: 'PN-LOGGED' }));
    const visitId = await store.visits.createSession({ patientId, scheduledAt: '2024-05-02T09:00' });
    await store.visits.startSession(visitId);
    const db = await openRawDatabase(host.current);
    const log = () => db.select('SELECT entity_type, entity_sync_id, event_type FROM activities ORDER BY id');
    const logged = await log();
    // A record made before the log, beside them.
    await db.execute(
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, created_at, sync_id)
       VALUES ('Ana', 'Hoxha', 'J1', '1990-01-01', 'female', '', 'Tiranë', '2023-01-01 08:00:00', 'p-old')`,
    );
    await db.execute("DELETE FROM settings WHERE key = 'activities_backfill_done_v1'");
    await start();
    expect(await log()).toEqual([...logged, { entity_type: 'patient', entity_sync_id: 'p-old', event_type: 'patient.created' }]);
  });
});

describe('the clinical details backfill', () => {
  it('copies form data and notes into detail rows only where a service has none', async () => {
    await start();
    const db = await openRawDatabase(host.current);
    await asBeforeTheBackfills(db, OLD_VISITS);
    await start();
    expect(await db.select('SELECT session_service_id, session_id, heart_rate, plan, subjective FROM general_consultation_service ORDER BY session_service_id')).toEqual([
      { session_service_id: 1, session_id: 1, heart_rate: '72', plan: 'Pushim', subjective: '' },
      { session_service_id: 2, session_id: 1, heart_rate: '', plan: '', subjective: '' },
      { session_service_id: 7, session_id: 1, heart_rate: null, plan: 'Already written', subjective: null },
    ]);
    expect(await db.select('SELECT session_service_id, notes FROM general_service')).toEqual([{ session_service_id: 4, notes: 'Plaga' }]);
    expect(await db.select('SELECT session_service_id, weight_kg, vaccines_given, feeding FROM pediatric_consultation_service')).toEqual([
      { session_service_id: 6, weight_kg: '9.5', vaccines_given: '[{"vaccineName":"MMR","doseNumber":1}]', feeding: '' },
    ]);
    expect(await db.select("SELECT form_data FROM session_services WHERE id = 1")).toEqual([{ form_data: '{"heartRate":72,"plan":"Pushim"}' }]);
  });
});

describe('the guardians backfill', () => {
  it('makes the legacy name a primary guardian of patients without any guardian row', async () => {
    await start();
    const db = await openRawDatabase(host.current);
    await asBeforeTheBackfills(db, OLD_VISITS);
    await start();
    expect(
      await db.select('SELECT patient_id, name, relationship, is_primary, sort_order, deleted_at FROM patient_guardians ORDER BY patient_id'),
    ).toEqual([
      { patient_id: 2, name: 'Drita', relationship: 'guardian', is_primary: 1, sort_order: 0, deleted_at: null },
      { patient_id: 3, name: 'Removed guardian', relationship: null, is_primary: 0, sort_order: 0, deleted_at: '2023-02-01T00:00:00.000Z' },
      { patient_id: 4, name: '  ', relationship: 'guardian', is_primary: 1, sort_order: 0, deleted_at: null },
    ]);
    expect(await db.select("SELECT parent_name FROM patients WHERE id = 2")).toEqual([{ parent_name: 'Drita' }]);
  });
});
