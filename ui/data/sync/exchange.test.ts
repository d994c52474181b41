import { describe, expect, it } from 'vitest';

import { openBackupStore, type BackupStore } from '../fixtures/backup/store';
import { dumpDatabase } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

const incomingPatient = (extra: Record<string, unknown> = {}) => ({
  id: 77,
  first_name: 'Drin',
  last_name: 'Leka',
  personal_number: 'K1',
  date_of_birth: '2010-05-05',
  gender: 'male',
  phone: '067',
  city: 'Fier',
  sync_id: 'remote-patient',
  device_id: 'remote-device',
  synced_at: '2024-04-01T08:00:00.000Z',
  created_at: '2024-04-01 07:00:00',
  updated_at: '2024-04-01 07:30:00',
  needs_sync: 1,
  ...extra,
});

async function started(): Promise<{ store: BackupStore; db: Awaited<ReturnType<typeof openRawDatabase>> }> {
  const store = await openBackupStore(host.current, { now: '2024-05-01T10:00:00.000Z' });
  await store.db.initDatabase();
  return { store, db: await openRawDatabase(host.current) };
}

describe('listing and marking', () => {
  it('lists whole changed rows with a sync id, and a row again once it changes after its mark', async () => {
    const { store, db } = await started();
    const [seed] = await store.sync.getUnsyncedServices();
    expect(Object.keys(seed).sort()).toEqual(Object.keys((await db.select('SELECT * FROM services'))[0]).sort());
    await store.sync.markServiceSynced(seed.id);
    expect(await db.select('SELECT needs_sync, synced_at FROM services')).toEqual([
      { needs_sync: 0, synced_at: '2024-05-01T10:00:00.000Z' },
    ]);

    await db.execute(
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, needs_sync)
       VALUES ('No', 'Sync', 'NS1', '2000-01-01', 'male', '', 'Lezhë', 1)`,
    );
    for (const list of [
      store.sync.getUnsyncedPatients,
      store.sync.getUnsyncedServices,
      store.sync.getUnsyncedSessions,
      store.sync.getUnsyncedSessionServices,
      store.sync.getUnsyncedActivities,
    ]) {
      expect(await list()).toEqual([]);
    }

    const id = await store.patients.addPatient({
      firstName: 'Ana', lastName: 'Hoxha', personalNumber: 'A1', dateOfBirth: '1990-01-01', gender: 'female', phone: '', city: 'Tiranë',
    });
    const [listed] = await store.sync.getUnsyncedPatients();
    expect(listed).toMatchObject({ id, first_name: 'Ana', needs_sync: 1, synced_at: null, deleted_at: null });
    expect(await store.sync.getUnsyncedActivities()).toHaveLength(1);
    await store.sync.markPatientSynced(id);
    expect(await store.sync.getUnsyncedPatients()).toEqual([]);
    await store.patients.updatePatient(id, { city: 'Durrës' });
    expect((await store.sync.getUnsyncedPatients()).map((p) => [p.id, p.city])).toEqual([[id, 'Durrës']]);
  });
});

describe('merging', () => {
  it('inserts a patient clean, and later lets the incoming row win even with an older change time', async () => {
    const { store, db } = await started();
    await store.sync.upsertPatientFromSync(incomingPatient());
    const [inserted] = await db.select<Record<string, unknown>>('SELECT * FROM patients');
    expect(inserted).toMatchObject({ first_name: 'Drin', device_id: 'remote-device', needs_sync: 0, synced_at: '2024-04-01T08:00:00.000Z' });
    expect(inserted.id).not.toBe(77);

    await db.execute("UPDATE patients SET first_name = 'Local', updated_at = '2024-06-01 00:00:00', needs_sync = 1, deleted_at = 'x', parent_name = 'P'");
    await store.sync.upsertPatientFromSync(incomingPatient({ first_name: 'Older', created_at: '2020-01-01 00:00:00' }));
    expect(await db.select('SELECT first_name, updated_at, created_at, needs_sync, deleted_at, parent_name FROM patients')).toEqual([
      { first_name: 'Older', updated_at: '2024-04-01 07:30:00', created_at: '2024-04-01 07:00:00', needs_sync: 0, deleted_at: 'x', parent_name: 'P' },
    ]);
  });

  it('refuses a patient whose personal number belongs to another patient, and a row without a sync id', async () => {
    const { store, db } = await started();
    await store.patients.addPatient({
      firstName: 'Ana', lastName: 'Hoxha', personalNumber: 'K1', dateOfBirth: '1990-01-01', gender: 'female', phone: '', city: 'Tiranë',
    });
    const before = await dumpDatabase(db);
    await expect(store.sync.upsertPatientFromSync(incomingPatient())).rejects.toMatch(/UNIQUE constraint failed: patients.personal_number/);
    await expect(store.sync.upsertPatientFromSync(incomingPatient({ sync_id: null, personal_number: 'K2' }))).rejects.toThrow(/no sync_id/);
    await expect(store.sync.upsertServiceFromSync({ name: 'X', icon: '', color: 'gray' })).rejects.toThrow(/no sync_id/);
    expect(await dumpDatabase(db)).toBe(before);
  });

  it('stores an activity once: the first copy to arrive stays', async () => {
    const { store, db } = await started();
    const event = {
      entity_type: 'patient',
      entity_sync_id: 'remote-patient',
      event_type: 'patient.created',
      occurred_at: '2024-04-01T07:00:00.000Z',
      seq: 4,
      payload: '{"firstName":"Drin"}',
      sync_id: 'remote-event',
      device_id: 'remote-device',
    };
    await store.sync.upsertActivityFromSync(event);
    await store.sync.upsertActivityFromSync({ ...event, payload: '{"firstName":"Changed"}', seq: 9 });
    expect(await db.select('SELECT entity_sync_id, seq, payload, needs_sync FROM activities')).toEqual([
      { entity_sync_id: 'remote-patient', seq: 4, payload: '{"firstName":"Drin"}', needs_sync: 0 },
    ]);
  });

  it('links a visit and its service once their parents arrive, and takes their state from the events', async () => {
    const { store, db } = await started();
    const visit = { sync_id: 'remote-visit', patient_sync_id: 'remote-patient', phone: '067', status: 'active', started_at: 'ignored' };
    const service = { sync_id: 'remote-item', session_sync_id: 'remote-visit', name: 'Konsultë', price: 20, kind: 'consultation', status: 'final' };
    await store.sync.upsertSessionServiceFromSync(service);
    await store.sync.upsertSessionFromSync(visit);
    expect(await db.select('SELECT patient_id, patient_sync_id, status, started_at FROM sessions')).toEqual([
      { patient_id: null, patient_sync_id: 'remote-patient', status: 'scheduled', started_at: null },
    ]);
    expect(await db.select('SELECT session_id, session_sync_id, status FROM session_services')).toEqual([
      { session_id: null, session_sync_id: 'remote-visit', status: 'final' },
    ]);

    await store.sync.upsertPatientFromSync(incomingPatient());
    for (const [type, entity, at, payload] of [
      ['session.checked_in', 'remote-visit', '2024-04-01T09:00:00.000Z', { checked_in_at: '2024-04-01T09:00:00.000Z' }],
      ['session_service.added', 'remote-item', '2024-04-01T09:01:00.000Z', { name: 'Konsultë', price: 20 }],
    ] as const) {
      await store.sync.upsertActivityFromSync({
        entity_type: type.startsWith('session_service') ? 'session_service' : 'session',
        entity_sync_id: entity,
        event_type: type,
        occurred_at: at,
        payload: JSON.stringify(payload),
        sync_id: `${entity}-${type}`,
      });
    }
    await store.sync.upsertSessionFromSync(visit);
    await store.sync.upsertSessionServiceFromSync(service);
    const patientId = (await db.select<{ id: number }>('SELECT id FROM patients'))[0].id;
    const visitId = (await db.select<{ id: number }>('SELECT id FROM sessions'))[0].id;
    expect(await db.select('SELECT patient_id, status, started_at FROM sessions')).toEqual([
      { patient_id: patientId, status: 'active', started_at: '2024-04-01T09:00:00.000Z' },
    ]);
    expect(await db.select('SELECT session_id, status FROM session_services')).toEqual([{ session_id: visitId, status: 'draft' }]);
  });

  it('changes a locally deleted catalogue entry and leaves it deleted; unknown members change nothing', async () => {
    const { store, db } = await started();
    const [seed] = await db.select<{ sync_id: string }>('SELECT sync_id FROM services');
    await store.catalogue.deleteService(1);
    await store.sync.upsertServiceFromSync({
      sync_id: seed.sync_id,
      name: 'Vizitë',
      icon: 'stethoscope',
      color: 'teal',
      "price = 0; DROP TABLE services; --": 1,
      deleted_at: null,
    });
    expect(await db.select('SELECT name, icon, color, price, duration_minutes, capture_kind, deleted_at IS NOT NULL AS deleted, needs_sync FROM services')).toEqual([
      { name: 'Vizitë', icon: 'stethoscope', color: 'teal', price: 0, duration_minutes: 15, capture_kind: 'simple', deleted: 1, needs_sync: 0 },
    ]);
  });

  it('keeps of an incoming row and of its events what the fields keep: no control, no direction control', async () => {
    const { store, db } = await started();
    const typed = { first_name: 'Dr\u0000in', personal_number: 'K\u202E1', allergies: 'Polen\u0000\r\nPluhur', city: 'Fier\u0085' };
    await store.sync.upsertPatientFromSync(incomingPatient(typed));
    await store.sync.upsertActivityFromSync({
      entity_type: 'patient',
      entity_sync_id: 'remote-patient',
      event_type: 'patient.demographics_updated',
      occurred_at: '2024-04-02T07:00:00.000Z',
      payload: JSON.stringify({ lastName: 'Le\u0000ka\u2067' }),
      sync_id: 'remote-change',
    });
    await store.sync.upsertPatientFromSync(incomingPatient(typed));
    await store.sync.upsertServiceFromSync({ sync_id: 'remote-service', name: 'Vizit\u0000ë', icon: 'x', color: 'teal' });
    await store.sync.upsertSessionServiceFromSync({ sync_id: 'remote-item', name: 'Konsult\u009Bë', notes: 'a\u0000\nb' });

    expect(await db.select('SELECT first_name, last_name, personal_number, allergies, city FROM patients')).toEqual([
      { first_name: 'Drin', last_name: 'Leka', personal_number: 'K1', allergies: 'Polen\r\nPluhur', city: 'Fier ' },
    ]);
    expect(await db.select("SELECT name FROM services WHERE sync_id = 'remote-service'")).toEqual([{ name: 'Vizitë' }]);
    expect(await db.select('SELECT name, notes FROM session_services')).toEqual([{ name: 'Konsultë', notes: 'a\nb' }]);
    expect((await store.patients.searchPatients('K1')).map((p) => p.lastName)).toEqual(['Leka']);
  });
});
