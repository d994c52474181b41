import { afterEach, describe, expect, it } from 'vitest';

import type { BackupFile } from './format';
import type { ImportProgress } from './import';
import type { Database } from '../store/connection';
import { olderBackupFile } from '../fixtures/backup/olderFile';
import { buildPractice } from '../fixtures/backup/practice';
import { backupOf, patientRow } from '../fixtures/backup/rows';
import { type BackupStore, openBackupStore } from '../fixtures/backup/store';
import { dumpDatabase } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';

const host = useSqlHost();
const UUID_V5 = /^[0-9a-f]{8}-[0-9a-f]{4}-5[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const otherHosts: SqlHost[] = [];

afterEach(async () => {
  for (const other of otherHosts.splice(0)) await other.stop();
});

/** A store of a second installation, on a database of its own. */
async function otherInstallation(): Promise<BackupStore> {
  const other = await startSqlHost();
  otherHosts.push(other);
  return openBackupStore(other);
}

async function rows(db: Database, sql: string, values: Array<string | number | null> = []) {
  return db.select<Record<string, unknown>>(sql, values);
}

describe('a restore after a factory reset', () => {
  it('gives back the practice row for row, its catalogue, schedule and suggestion weights included', async () => {
    const store = await openBackupStore(host.current);
    await buildPractice(store, 'A');
    const before = await store.backupExport.exportAllData();
    // The fixture covers every table.
    for (const [table, tableRows] of Object.entries(before.data)) expect(tableRows, table).not.toHaveLength(0);

    await store.factoryReset.resetDatabase();
    const result = await store.backupImport.importAllData(before);
    const after = await store.backupExport.exportAllData();

    expect(result.cancelled).toBe(false);
    expect(after.data).toEqual(before.data);
    const weights = (after.data.text_suggestions ?? []).filter((row) => row.term === 'Ibuprofen');
    expect(weights).toEqual([expect.objectContaining({ field_key: 'consultation.prescriptions', weight: 4 })]);
  });

  it('into the same database again adds nothing and changes nothing', async () => {
    const store = await openBackupStore(host.current);
    await buildPractice(store, 'A');
    const before = await store.backupExport.exportAllData();
    const result = await store.backupImport.importAllData(before);

    expect(Object.values(result.added).reduce((sum, n) => sum + n, 0)).toBe(before.data.pediatric_vaccine_schedule?.length);
    expect((await store.backupExport.exportAllData()).data).toEqual(before.data);
  });
});

describe('an older backup of this database', () => {
  it('adds no second guardian for one renamed since, deleted or not', async () => {
    const store = await openBackupStore(host.current);
    const { child } = await buildPractice(store, 'A');
    const older = await store.backupExport.exportAllData();
    const db = await openRawDatabase(host.current);
    const guardians = () => rows(db, 'SELECT id, patient_id, name, deleted_at IS NOT NULL AS deleted FROM patient_guardians ORDER BY id');
    for (const guardian of await rows(db, 'SELECT id FROM patient_guardians WHERE patient_id = $1', [child])) {
      await store.guardians.updateGuardian(Number(guardian.id), { name: `Renamed ${guardian.id}`, relationship: 'mother' });
    }
    const renamed = await guardians();

    await store.backupImport.importAllData(older);
    expect(await guardians()).toEqual(renamed);
    expect(renamed.filter((g) => g.patient_id === child).map((g) => [g.name, g.deleted])).toEqual([
      [`Renamed ${renamed[0].id}`, 0],
      [`Renamed ${renamed[1].id}`, 1],
    ]);
  });
});

describe('a file whose rows bring no sync id, imported again', () => {
  const handMade = backupOf({
    patients: [patientRow(1, 'one'), patientRow(2, 'two')],
    services: [{ id: 7, name: 'Masazh', price: 30 }],
    sessions: [{ id: 1, patient_id: 1 }, { id: 2, patient_id: 2, status: 'scheduled' }],
    session_services: [{ id: 1, session_id: 1, service_id: 7, name: 'Masazh', price: 30 }, { id: 2, session_id: 2, name: 'Masazh' }],
    activities: [{ id: 1, entity_type: 'patient', entity_sync_id: 'patient-one', event_type: 'patient.note', occurred_at: '2024-01-01 08:00:00' }],
  });

  it.each([
    ['an older file, from before the sync columns', olderBackupFile(), 4],
    ['a hand-made file whose patients alone carry sync ids', handMade, 2],
  ])('gives the same rows as one import: %s', async (_, file, visits) => {
    const store = await openBackupStore(host.current);
    const db = await openRawDatabase(host.current);
    await store.backupImport.importAllData(file);
    const once = await dumpDatabase(db);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM sessions')).toEqual([{ n: visits }]);

    const again = await store.backupImport.importAllData(file);
    expect(Object.values(again.added).reduce((sum, n) => sum + n, 0)).toBe(file.data.pediatric_vaccine_schedule?.length ?? 0);
    expect(await dumpDatabase(db)).toBe(once);
  });

  it('gives two rows that differ in one member two sync ids, and equal rows one', async () => {
    const store = await openBackupStore(host.current);
    const service = { id: 8, name: 'Masazh', price: 30 };
    await store.backupImport.importAllData(
      backupOf({ patients: [], services: [service, { ...service, id: 9 }, { ...service, price: 31 }] }),
    );
    const db = await openRawDatabase(host.current);
    const stored = await rows(db, "SELECT id, price, sync_id FROM services WHERE name = 'Masazh' ORDER BY id");
    // The third row equals the first but for its price; without an id of its own it gets a new one.
    expect(stored.map((row) => [row.id, row.price])).toEqual([[8, 30], [9, 30], [10, 31]]);
    expect(new Set(stored.map((row) => row.sync_id)).size).toBe(3);
    await store.backupImport.importAllData(backupOf({ patients: [], services: [{ price: 30, name: 'Masazh', id: 8, sync_id: '' }] }));
    expect(await rows(db, "SELECT COUNT(*) AS n FROM services WHERE name = 'Masazh'")).toEqual([{ n: 3 }]);
  });
});

describe('a backup of another installation', () => {
  it('keeps every visit, service, finding, vaccination and guardian on its own patient', async () => {
    const other = await otherInstallation();
    await buildPractice(other, 'B', '2024-04-01');
    const theirs = await other.backupExport.exportAllData();

    const store = await openBackupStore(host.current);
    const ours = await buildPractice(store, 'A');
    const oursBefore = await store.backupExport.exportAllData();
    const result = await store.backupImport.importAllData(theirs);
    expect(result.skipped.patients).toBe(0);
    const db = await openRawDatabase(host.current);

    // Their ids overlap ours, so each of their rows had to move to a new id.
    expect(theirs.data.patients?.map((p) => p.id)).toEqual(oursBefore.data.patients?.map((p) => p.id));

    const byPatient = (sql: string) =>
      rows(db, sql).then((found) => found.map((row) => Object.values(row).join(' | ')).sort());
    const expectedVisits = (data: BackupFile['data']) =>
      (data.sessions ?? []).map((s) => {
        const owner = data.patients?.find((p) => p.id === s.patient_id);
        return `${s.sync_id} | ${owner?.personal_number} | ${s.status}`;
      });
    expect(
      await byPatient(
        'SELECT s.sync_id, p.personal_number, s.status FROM sessions s JOIN patients p ON p.id = s.patient_id',
      ),
    ).toEqual([...expectedVisits(oursBefore.data), ...expectedVisits(theirs.data)].sort());

    // Every visit service sits on a visit of the same patient as in its own database, with its
    // own findings, and every visit links its patient's sync id.
    expect(
      await rows(
        db,
        `SELECT COUNT(*) AS n FROM sessions s JOIN patients p ON p.id = s.patient_id WHERE s.patient_sync_id IS NOT p.sync_id`,
      ),
    ).toEqual([{ n: 0 }]);
    expect(
      await byPatient(
        `SELECT p.personal_number, ss.name, ss.session_sync_id = s.sync_id AS linked,
                COALESCE(g.notes, c.heart_rate, d.weight_kg, '-') AS finding
           FROM session_services ss JOIN sessions s ON s.id = ss.session_id JOIN patients p ON p.id = s.patient_id
           LEFT JOIN general_service g ON g.session_service_id = ss.id AND g.session_id = s.id
           LEFT JOIN general_consultation_service c ON c.session_service_id = ss.id AND c.session_id = s.id
           LEFT JOIN pediatric_consultation_service d ON d.session_service_id = ss.id AND d.session_id = s.id`,
      ),
    ).toEqual(
      ['A', 'B'].flatMap((tag) => [
        `${tag}-Ana | Konsultë | 1 | 72`,
        `${tag}-Ana | Gabim | 1 | -`,
        `${tag}-Ana | Pastrim plage ${tag} | 1 | Plaga po shërohet`,
        `${tag}-Era | Vaksinim ${tag} | 1 | 9.4`,
      ]).sort(),
    );
    // The catalogue links follow the entries: each visit's booked and performed services are its
    // own installation's.
    expect(
      await byPatient(
        `SELECT p.personal_number, COALESCE(c.name, '-') AS booked FROM sessions s JOIN patients p ON p.id = s.patient_id
           LEFT JOIN services c ON c.id = s.scheduled_service_id`,
      ),
    ).toEqual(['A-Ana | Konsultë', 'A-Era | -', `A-Era | Vaksinim A`, 'B-Ana | Konsultë', 'B-Era | -', 'B-Era | Vaksinim B'].sort());
    expect(
      await byPatient(
        `SELECT p.personal_number, ss.name, c.name AS entry FROM session_services ss JOIN sessions s ON s.id = ss.session_id
           JOIN patients p ON p.id = s.patient_id JOIN services c ON c.id = ss.service_id WHERE ss.kind <> 'consultation'`,
      ),
    ).toEqual(['A-Ana | Pastrim plage A | Pastrim plage A', 'A-Era | Vaksinim A | Vaksinim A', 'B-Ana | Pastrim plage B | Pastrim plage B', 'B-Era | Vaksinim B | Vaksinim B'].sort());

    expect(
      await byPatient(
        `SELECT p.personal_number, v.vaccine_key, v.dose_number FROM pediatric_vaccinations v JOIN patients p ON p.id = v.patient_id`,
      ),
    ).toEqual(
      ['A', 'B'].flatMap((tag) => [`${tag}-Era | Fruthi, Shytat, Rubeola (MMR) | 1`, `${tag}-Era | Hepatiti B (HepB) | 1`]).sort(),
    );
    expect(
      await byPatient(
        `SELECT p.personal_number, g.name, g.deleted_at IS NOT NULL AS deleted FROM patient_guardians g JOIN patients p ON p.id = g.patient_id`,
      ),
    ).toEqual(
      ['A', 'B'].flatMap((tag) => [`${tag}-Ana | Besim ${tag} | 0`, `${tag}-Era | Agim ${tag} | 1`, `${tag}-Era | Drita ${tag} | 0`]).sort(),
    );
    // The projections rebuilt from both logs agree with the rows: nothing of theirs moved ours.
    const ourPatients = await rows(db, 'SELECT * FROM patients WHERE id IN ($1, $2, $3) ORDER BY id', [ours.adult, ours.child, ours.deleted]);
    expect(ourPatients).toEqual(oursBefore.data.patients);
  });

  it('skips a patient whose personal number is taken here, with everything that hangs on it', async () => {
    const store = await openBackupStore(host.current);
    await store.patients.addPatient({
      firstName: 'Local',
      lastName: 'Patient',
      personalNumber: 'PN-taken',
      dateOfBirth: '1980-01-01',
      gender: 'female',
      phone: '068',
      city: 'Korçë',
    });
    const db = await openRawDatabase(host.current);
    const before = await dumpDatabase(db);
    const progress: ImportProgress[] = [];
    const result = await store.backupImport.importAllData(
      backupOf({
        patients: [patientRow(1, 'taken'), patientRow(2, 'free')],
        sessions: [
          { id: 5, patient_id: 1, patient_sync_id: 'patient-taken', sync_id: 'visit-taken' },
          { id: 6, patient_id: 2, patient_sync_id: 'patient-free', sync_id: 'visit-free' },
          { id: 7, patient_id: 99, sync_id: 'visit-of-nobody' },
        ],
        session_services: [
          { id: 8, session_id: 5, session_sync_id: 'visit-taken', name: 'A', sync_id: 'service-taken' },
          { id: 9, session_id: 6, session_sync_id: 'visit-free', name: 'B', sync_id: 'service-free' },
        ],
        general_service: [
          { id: 1, session_service_id: 8, session_id: 5, notes: 'not theirs' },
          { id: 2, session_service_id: 9, session_id: 6, notes: 'theirs' },
        ],
        activities: [
          { id: 1, entity_type: 'patient', entity_sync_id: 'patient-taken', event_type: 'patient.created', occurred_at: '2024-01-01 08:00:00', sync_id: 'event-taken', payload: '{"firstName":"Someone else"}' },
          { id: 2, entity_type: 'session_service', entity_sync_id: 'service-taken', event_type: 'session_service.added', occurred_at: '2024-01-01 08:00:00', sync_id: 'event-service-taken' },
          { id: 3, entity_type: 'patient', entity_sync_id: 'patient-free', event_type: 'patient.created', occurred_at: '2024-01-01 08:00:00', sync_id: 'event-free' },
        ],
        pediatric_vaccinations: [
          { id: 1, patient_id: 1, vaccine_key: 'HepB', dose_number: 1, administered_at: '2024-01-01' },
          { id: 2, patient_id: 2, vaccine_key: 'HepB', dose_number: 1, administered_at: '2024-01-01' },
        ],
        patient_guardians: [
          { id: 1, patient_id: 1, name: 'Not their mother' },
          { id: 2, patient_id: 2, name: 'Their mother' },
        ],
      }),
      { cancelled: false },
      (report) => progress.push(report),
    );

    expect(result.cancelled).toBe(false);
    expect(result.skipped).toMatchObject({
      patients: 1,
      sessions: 2,
      session_services: 1,
      general_service: 1,
      activities: 2,
      pediatric_vaccinations: 1,
      patient_guardians: 1,
    });
    expect(progress.at(-1)).toMatchObject({ patients: 2, totalPatients: 2, sessions: 3, totalSessions: 3, activities: 3 });
    expect(before).not.toBe(await dumpDatabase(db));
    expect(await rows(db, `SELECT first_name, personal_number FROM patients ORDER BY id`)).toEqual([
      { first_name: 'Local', personal_number: 'PN-taken' },
      { first_name: 'Emri free', personal_number: 'PN-free' },
    ]);
    const local = (await rows(db, "SELECT id FROM patients WHERE personal_number = 'PN-taken'"))[0].id;
    for (const table of ['sessions', 'pediatric_vaccinations', 'patient_guardians']) {
      expect(await rows(db, `SELECT COUNT(*) AS n FROM ${table} WHERE patient_id = $1`, [local as number]), table).toEqual([{ n: 0 }]);
    }
    expect(await rows(db, 'SELECT notes FROM general_service')).toEqual([{ notes: 'theirs' }]);
    expect(await rows(db, "SELECT COUNT(*) AS n FROM activities WHERE sync_id LIKE 'event-%'")).toEqual([{ n: 1 }]);
  });
});

describe('values and members of the file', () => {
  it('takes only the columns it knows: a member named like SQL changes nothing', async () => {
    const store = await openBackupStore(host.current);
    const db = await openRawDatabase(host.current);
    const hostile = "first_name) VALUES ('x'); DROP TABLE patients; --";
    await store.backupImport.importAllData(
      backupOf({
        patients: [patientRow(1, 'one', { [hostile]: 'boom', 'id = 1; DELETE FROM services; --': 1 })],
        'patients; DROP TABLE services': [{ id: 1 }],
        services: [{ id: 40, name: 'Masazh', 'name, price) VALUES (1, 1); --': 'x', sync_id: 'service-x' }],
      }),
    );
    expect(await rows(db, 'SELECT id, first_name FROM patients')).toEqual([{ id: 1, first_name: 'Emri one' }]);
    expect(await rows(db, 'SELECT id, name FROM services ORDER BY id')).toEqual([
      { id: 1, name: 'Konsultë' },
      { id: 40, name: 'Masazh' },
    ]);
  });

  it('writes the defaults of absent members, gives rows without a sync id one, and links them by id', async () => {
    const store = await openBackupStore(host.current);
    const db = await openRawDatabase(host.current);
    await store.backupImport.importAllData(
      backupOf({
        patients: [patientRow(3, 'nosync', { sync_id: null })],
        sessions: [{ id: 4, patient_id: 3 }],
        session_services: [{ id: 5, session_id: 4 }],
      }),
    );
    const [patient] = await rows(db, 'SELECT id, sync_id, device_id, needs_sync FROM patients');
    expect(patient).toEqual({ id: 3, sync_id: expect.stringMatching(UUID_V5), device_id: store.device.getDeviceId(), needs_sync: 1 });
    expect(await rows(db, 'SELECT patient_id, patient_sync_id, status, needs_sync FROM sessions')).toEqual([
      { patient_id: 3, patient_sync_id: patient.sync_id, status: 'active', needs_sync: 1 },
    ]);
    expect(await rows(db, 'SELECT session_id, name, price, kind, status FROM session_services')).toEqual([
      { session_id: 4, name: '', price: 0, kind: 'simple', status: 'final' },
    ]);
  });

  it.each([
    ['a lighter term in other letter case', { term: 'paracetamol', weight: 2, last_used_at: null }, { weight: 5, last_used_at: '2024-03-01 10:00:00' }],
    ['a heavier term used later', { term: 'Paracetamol', weight: 9, last_used_at: '2024-04-01T09:00:00.000Z' }, { weight: 9, last_used_at: '2024-04-01T09:00:00.000Z' }],
    ['a heavier term used earlier', { term: 'Paracetamol', weight: 9, last_used_at: '2024-02-01 10:00:00' }, { weight: 9, last_used_at: '2024-03-01 10:00:00' }],
    // The stamp sorts before the ISO text of an earlier instant; the later instant must win.
    ['a term used later the same day', { term: 'Paracetamol', weight: 1, last_used_at: '2024-03-01T10:30:00.000Z' }, { weight: 5, last_used_at: '2024-03-01T10:30:00.000Z' }],
  ])('merges %s into the stored suggestion', async (_, incoming, expected) => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    await db.execute(
      "UPDATE text_suggestions SET weight = 5, last_used_at = '2024-03-01 10:00:00' WHERE term = 'Paracetamol'",
    );
    await store.backupImport.importAllData(
      backupOf({ patients: [], text_suggestions: [{ id: 300, field_key: 'consultation.prescriptions', ...incoming }] }),
    );
    expect(await rows(db, "SELECT term, weight, last_used_at FROM text_suggestions WHERE term = 'paracetamol'")).toEqual([
      { term: 'Paracetamol', ...expected },
    ]);
  });

  it('keeps a stored last use when the stored side of a learned term is the empty one', async () => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    await db.execute("INSERT INTO text_suggestions (field_key, term, weight, last_used_at) VALUES ('consultation.plan', 'Pushim', 4, NULL)");
    await store.backupImport.importAllData(
      backupOf({ patients: [], text_suggestions: [{ field_key: 'consultation.plan', term: 'Pushim', weight: 3, last_used_at: '2024-01-01 10:00:00' }] }),
    );
    expect(await rows(db, "SELECT weight, last_used_at FROM text_suggestions WHERE term = 'Pushim'")).toEqual([
      { weight: 4, last_used_at: '2024-01-01 10:00:00' },
    ]);
  });
});

describe('a file whose texts hold controls', () => {
  const NUL = '\u0000';
  // Names, contacts and notes as another program or an older version may have stored them.
  const file = () =>
    backupOf({
      patients: [
        patientRow(1, 'x', { first_name: `Ar${NUL}ben`, last_name: '\u202Eahxo\u0007H', personal_number: `K77${NUL}001`, medical_history: `Astmë\r\n\tDiabet${NUL}` }),
        // Without a sync id: the one derived from the row must find it again on the second import.
        patientRow(2, 'y', { sync_id: null, first_name: `Be${NUL}sa`, city: '\u2066Fier\u2069' }),
      ],
      services: [{ id: 40, name: `Masa${NUL}zh\u009B`, sync_id: 'service-x' }],
      sessions: [{ id: 4, patient_id: 1, patient_sync_id: 'patient-x', sync_id: 'visit-x' }],
      session_services: [{ id: 5, session_id: 4, session_sync_id: 'visit-x', name: `Konsultë${NUL}`, kind: 'consultation', sync_id: 'ss-x' }],
      general_consultation_service: [{ id: 6, session_service_id: 5, session_id: 4, assessment: `Grip\u202E\r\nPushim${NUL}`, bp: '120/80\n' }],
      activities: [
        {
          id: 9,
          entity_type: 'patient',
          entity_sync_id: 'patient-x',
          event_type: 'patient.created',
          occurred_at: '2024-01-01 10:00:00',
          payload: JSON.stringify({ firstName: `Ar${NUL}ben`, lastName: 'ahxoH\u202C', personalNumber: `K77${NUL}001` }),
          sync_id: 'event-x',
        },
      ],
      text_suggestions: [{ id: 300, field_key: 'consultation.plan', term: `Pushim${NUL}`, weight: 3 }],
      patient_guardians: [{ id: 7, patient_id: 1, name: `Drita${NUL}`, phone: '069\u202E', notes: `Nëna${NUL}\nthirr pasdite` }],
    });

  it('stores the texts as their fields keep them, finds the patient by its number, and adds nothing the second time', async () => {
    const store = await openBackupStore(host.current);
    const db = await openRawDatabase(host.current);
    const first = await store.backupImport.importAllData(file());
    expect(first.cancelled).toBe(false);
    expect(first.skipped.patients).toBe(0);

    expect(await rows(db, 'SELECT id, first_name, last_name, personal_number, city, medical_history FROM patients ORDER BY id')).toEqual([
      { id: 1, first_name: 'Arben', last_name: 'ahxoH', personal_number: 'K77001', city: 'Vlorë', medical_history: 'Astmë\r\n\tDiabet' },
      { id: 2, first_name: 'Besa', last_name: 'Mbiemri', personal_number: 'PN-y', city: 'Fier', medical_history: null },
    ]);
    expect(await rows(db, 'SELECT name FROM services WHERE id = 40')).toEqual([{ name: 'Masazh' }]);
    expect(await rows(db, 'SELECT name FROM session_services WHERE id = 5')).toEqual([{ name: 'Konsultë' }]);
    expect(await rows(db, 'SELECT assessment, bp FROM general_consultation_service WHERE id = 6')).toEqual([
      { assessment: 'Grip\r\nPushim', bp: '120/80 ' },
    ]);
    expect(await rows(db, "SELECT term FROM text_suggestions WHERE field_key = 'consultation.plan'")).toEqual([{ term: 'Pushim' }]);
    expect(await rows(db, 'SELECT name, phone, notes FROM patient_guardians')).toEqual([
      { name: 'Drita', phone: '069', notes: 'Nëna\nthirr pasdite' },
    ]);
    expect((await store.patients.getPatientsPage(0, 20, 'K77001')).map((p) => p.id)).toEqual([1]);
    expect((await store.patients.searchPatients('K77001')).map((p) => p.id)).toEqual([1]);
    expect(await store.patients.getPatientsCount('Arben ahxoH')).toBe(1);

    const before = await dumpDatabase(db);
    const second = await store.backupImport.importAllData(file());
    expect(Object.values(second.added).every((n) => n === 0), JSON.stringify(second.added)).toBe(true);
    expect(await dumpDatabase(db)).toEqual(before);
  });
});

describe('files that are refused', () => {
  it.each([
    ['newer than the app', backupOf({ patients: [] }, '6.0'), 'BackupTooNewError'],
    ['without patients', backupOf({ sessions: [] }), 'InvalidBackupError'],
    ['with visits that are no list', backupOf({ patients: [patientRow(1, 'x')], sessions: { id: 1 } }), 'InvalidBackupError'],
    ['with an entry that is no row', backupOf({ patients: [patientRow(1, 'x')], patient_guardians: [{ id: 1 }, 'Drita'] }), 'InvalidBackupError'],
    ['with a 3.0 document without patients', backupOf({ sessions: [] }, '3.0'), 'Error'],
    ['with an object as a first name', backupOf({ patients: [patientRow(1, 'x', { first_name: { nested: true } })] }), 'InvalidBackupError'],
    [
      'with a list as a price, after rows that are fine',
      backupOf({
        patients: [patientRow(1, 'x')],
        sessions: [{ id: 1, patient_id: 1, sync_id: 'visit-x' }],
        session_services: [{ id: 1, session_id: 1, name: 'Masazh', price: [12], sync_id: 'service-x' }],
      }),
      'InvalidBackupError',
    ],
    ['with a visit whose patient id is no whole number', backupOf({ patients: [patientRow(1, 'x')], sessions: [{ id: 1, patient_id: 1.5 }] }), 'InvalidBackupError'],
    [
      'with a catalogue price of 1e309 (read as infinity)',
      backupOf({ patients: [patientRow(1, 'x')], services: [{ id: 5, name: 'Masazh', price: JSON.parse('1e309') }] }),
      'InvalidBackupError',
    ],
  ])('leaves the database exactly as it was for a file %s', async (_, document, failure) => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    const before = await dumpDatabase(db);
    const outcome = store.backupImport.importAllData(document);
    await expect(outcome).rejects.toMatchObject({ name: failure });
    if (failure === 'BackupTooNewError') await expect(outcome).rejects.toThrow('"6.0" is newer than this app supports (5.0)');
    expect(await dumpDatabase(db)).toBe(before);
  });

  it('skips, and does not refuse, a row whose required text is null, as the rules of its table say', async () => {
    const store = await openBackupStore(host.current);
    const db = await openRawDatabase(host.current);
    const result = await store.backupImport.importAllData(
      backupOf({ patients: [patientRow(1, 'one'), patientRow(2, 'two', { first_name: null })] }),
    );
    expect(result).toMatchObject({ cancelled: false, added: { patients: 1 }, skipped: { patients: 1 } });
    expect(await rows(db, 'SELECT id FROM patients')).toEqual([{ id: 1 }]);
  });
});

describe('a file the settings screen checked', () => {
  it('is imported as the check handed it on, and a document the check did not hand on is checked', async () => {
    const store = await openBackupStore(host.current);
    const db = await openRawDatabase(host.current);
    const check = store.backupCheck.checkBackupText(JSON.stringify(backupOf({ patients: [patientRow(1, 'one')] })));
    if (!check.ok) throw new Error('the file was refused');
    // A value the check refuses, put in after it: the import does not read the rows again.
    check.backup.data.patients![0].city = ['Fier'];
    const copy = JSON.parse(JSON.stringify(check.backup)) as BackupFile;
    await expect(store.backupImport.importAllData(copy)).rejects.toMatchObject({ name: 'InvalidBackupError' });
    await store.backupImport.importAllData(check.backup);
    expect(await rows(db, 'SELECT city FROM patients')).toEqual([{ city: '["Fier"]' }]);
  });
});

describe('files of every version of the format', () => {
  const twoPatients = [patientRow(1, 'one', { parent_name: 'Drita', created_at: '2023-01-01 08:00:00' }), patientRow(2, 'two')];
  const visit = { id: 1, patient_id: 1, patient_sync_id: 'patient-one', sync_id: 'visit-1', created_at: '2023-01-02 09:00:00' };
  const consultation = {
    id: 1,
    session_id: 1,
    session_sync_id: 'visit-1',
    name: 'Konsultë',
    price: 20,
    kind: 'consultation',
    form_data: '{"heartRate":80,"plan":"Pushim"}',
    sync_id: 'service-1',
  };
  const guardianOf = (name: string) => [{ patient_id: 1, name, relationship: 'guardian', is_primary: 1, sort_order: 0 }];
  const cases: Array<[string, Record<string, unknown>, (db: Database) => Promise<void>]> = [
    [
      '3.0',
      { patients: twoPatients, sessions: [{ ...visit, status: 'checked_out', checked_in_at: '2023-01-02T09:05:00.000Z', checked_out_at: '2023-01-02T09:30:00.000Z' }] },
      async (db) => {
        expect(await rows(db, 'SELECT patient_id, name, relationship, is_primary, sort_order FROM patient_guardians')).toEqual(guardianOf('Drita'));
        expect(await rows(db, 'SELECT status, started_at, ended_at FROM sessions')).toEqual([
          { status: 'active', started_at: '2023-01-02T09:05:00.000Z', ended_at: '2023-01-02T09:30:00.000Z' },
        ]);
      },
    ],
    [
      '3.1',
      { patients: twoPatients, sessions: [{ ...visit, status: 'checked_in', checked_in_at: '2023-01-02T09:05:00.000Z' }] },
      async (db) => {
        expect(await rows(db, 'SELECT status, started_at, ended_at FROM sessions')).toEqual([
          { status: 'active', started_at: '2023-01-02T09:05:00.000Z', ended_at: null },
        ]);
      },
    ],
    ...['3.2', '3.3'].map((version): [string, Record<string, unknown>, (db: Database) => Promise<void>] => [
      version,
      { patients: twoPatients, sessions: [{ ...visit, status: 'scheduled' }] },
      async (db) => {
        expect(await rows(db, 'SELECT patient_id, status FROM sessions')).toEqual([{ patient_id: 1, status: 'scheduled' }]);
        expect(await rows(db, 'SELECT COUNT(*) AS n FROM pediatric_vaccinations')).toEqual([{ n: 0 }]);
      },
    ]),
    [
      '3.4',
      { patients: twoPatients, pediatric_vaccinations: [{ id: 1, patient_id: 2, vaccine_key: 'HepB', dose_number: 1, administered_at: '2023-01-01' }] },
      async (db) => {
        expect(await rows(db, 'SELECT patient_id, vaccine_key FROM pediatric_vaccinations')).toEqual([{ patient_id: 2, vaccine_key: 'HepB' }]);
        expect(await rows(db, 'SELECT COUNT(*) AS n FROM pediatric_vaccine_schedule')).toEqual([{ n: 29 }]);
      },
    ],
    [
      '3.5',
      { patients: twoPatients, sessions: [visit], session_services: [consultation] },
      async (db) => {
        expect(await rows(db, 'SELECT session_service_id, session_id, heart_rate, plan, subjective FROM general_consultation_service')).toEqual([
          { session_service_id: 1, session_id: 1, heart_rate: '80', plan: 'Pushim', subjective: null },
        ]);
        expect(await rows(db, 'SELECT form_data FROM session_services')).toEqual([{ form_data: consultation.form_data }]);
      },
    ],
    [
      '4.0',
      {
        patients: twoPatients,
        sessions: [visit],
        session_services: [consultation],
        general_consultation_service: [{ id: 1, session_service_id: 1, session_id: 1, heart_rate: '66' }],
      },
      async (db) => {
        expect(await rows(db, 'SELECT heart_rate FROM general_consultation_service')).toEqual([{ heart_rate: '66' }]);
        expect(await rows(db, 'SELECT patient_id, name, relationship, is_primary, sort_order FROM patient_guardians')).toEqual(guardianOf('Drita'));
      },
    ],
    [
      '5.0',
      { patients: twoPatients, patient_guardians: [{ id: 4, patient_id: 2, name: 'Agim', relationship: 'father' }] },
      async (db) => {
        // At 5.0 the parent name is no longer read: only the file's own guardian rows count.
        expect(await rows(db, 'SELECT id, patient_id, name FROM patient_guardians')).toEqual([{ id: 4, patient_id: 2, name: 'Agim' }]);
      },
    ],
  ];

  it.each(cases)('imports a %s file with the upgraded rows', async (version, data, check) => {
    const store = await openBackupStore(host.current);
    const result = await store.backupImport.importAllData(backupOf(data, version));
    expect(result.cancelled).toBe(false);
    const db = await openRawDatabase(host.current);
    expect(await rows(db, 'SELECT id, personal_number, parent_name FROM patients ORDER BY id')).toEqual([
      { id: 1, personal_number: 'PN-one', parent_name: 'Drita' },
      { id: 2, personal_number: 'PN-two', parent_name: null },
    ]);
    await check(db);
  });
});

describe('progress and cancel', () => {
  const patients = (count: number) => Array.from({ length: count }, (_, i) => patientRow(i + 1, `p${i + 1}`));

  it.each([
    [120, 0, [50, 100, 120]],
    [30, 0, [30]],
    [5_200, 0, Array.from({ length: 100 }, (_, i) => (i + 1) * 52)],
  ])('reports %i patients after every interval and after the last', async (count, visits, expected) => {
    const store = await openBackupStore(host.current);
    const reports: ImportProgress[] = [];
    await store.backupImport.importAllData(backupOf({ patients: patients(count) }), undefined, (p) => reports.push(p));
    expect(reports.map((r) => r.patients)).toEqual(expected);
    expect(reports.every((r) => r.totalPatients === count && r.sessions === visits && r.totalSessions === 0)).toBe(true);
  });

  it('stops before the first row when the token is already set, and never reads it for an empty file', async () => {
    const store = await openBackupStore(host.current);
    expect(await store.backupImport.importAllData(backupOf({ patients: patients(3) }), { cancelled: true })).toMatchObject({
      cancelled: true,
    });
    const db = await openRawDatabase(host.current);
    expect(await rows(db, 'SELECT COUNT(*) AS n FROM patients')).toEqual([{ n: 0 }]);
    expect(await store.backupImport.importAllData(backupOf({ patients: [] }), { cancelled: true })).toMatchObject({
      cancelled: false,
    });
  });

  it('takes back what it wrote when cancelled between two visits', async () => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    const before = await dumpDatabase(db);
    const token = { cancelled: false };
    const sessions = Array.from({ length: 60 }, (_, i) => ({ id: i + 1, patient_id: 1, sync_id: `visit-${i + 1}`, status: 'scheduled' }));
    const activities = [
      { id: 1, entity_type: 'session', entity_sync_id: 'visit-1', event_type: 'session.cancelled', occurred_at: '2024-01-01 08:00:00', sync_id: 'e1' },
    ];
    const result = await store.backupImport.importAllData(
      backupOf({ patients: patients(1), sessions, activities }),
      token,
      (p) => {
        if (p.sessions === 50) token.cancelled = true;
      },
    );
    expect(result.cancelled).toBe(true);
    expect(result.added.sessions).toBe(50);
    expect(await dumpDatabase(db)).toBe(before);
  });

  it('stops sending at a row that fails half-way, gives its error and leaves the database as it was', async () => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    const before = await dumpDatabase(db);
    const sent: string[] = [];
    host.current.onRequest((request) => {
      const query = (request.args as { query?: unknown }).query;
      if (typeof query === 'string' && query.includes('INTO pediatric_vaccine_schedule')) sent.push(query);
    });
    const doses = Array.from({ length: 200 }, (_, i) => ({
      id: 1000 + i,
      vaccine_name: i === 99 ? null : `Vaksina ${i}`,
      dose_number: 1,
      due_months: i,
    }));
    const sessions = [{ id: 1, patient_id: 1, sync_id: 'visit-1', status: 'scheduled' }];
    const activities = [
      { id: 1, entity_type: 'session', entity_sync_id: 'visit-1', event_type: 'session.cancelled', occurred_at: '2024-01-01 08:00:00', sync_id: 'e1' },
    ];
    const guardians = [{ id: 1, patient_id: 1, name: 'Prindi' }];
    const outcome = store.backupImport.importAllData(
      backupOf({ patients: patients(1), sessions, activities, pediatric_vaccine_schedule: doses, patient_guardians: guardians }),
    );
    await expect(outcome).rejects.toMatch(/NOT NULL constraint failed: pediatric_vaccine_schedule\.vaccine_name/);
    // Rows already on their way when the failure was answered were sent, and no more.
    expect(sent.length).toBeGreaterThanOrEqual(100);
    expect(sent.length).toBeLessThanOrEqual(100 + 32);
    expect(await dumpDatabase(db)).toBe(before);
  });
});
