import { describe, expect, it } from 'vitest';

import { measurementNumber } from './measurementNumber';
import type { PediatricValue } from './serviceDetails';
import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

async function withPatient(): Promise<{ store: TestStore; patientId: number }> {
  const store = await openStore(host.current);
  const patientId = await store.patients.addPatient(patientInput({ firstName: 'Era', dateOfBirth: '2023-11-02' }));
  return { store, patientId };
}

describe('measurement texts', () => {
  it.each<[unknown, number | null]>([
    ['12.5', 12.5],
    ['12.5 kg', 12.5],
    ['  7', 7],
    ['1,5', 1.5],
    ['7,5 kg', 7.5],
    ['36,6°C', 36.6],
    [',5', 0.5],
    ['3,', 3],
    ['12.5,3', 12.5],
    ['.5', 0.5],
    ['3.', 3],
    ['-2e1cm', -20],
    ['4e', 4],
    ['0', 0],
    ['kg 12', null],
    ['', null],
    [null, null],
    ['Infinity', null],
    ['1e999', null],
  ])('%j reads as %j', (text, expected) => {
    expect(measurementNumber(text)).toBe(expected);
  });
});

describe('growth measurements', () => {
  /** A pediatric service of a new visit with the findings given, finalised unless told otherwise.
   *  Its visit's times are put in place by `dateVisits`, once no later rebuild can reset them. */
  const pendingTimes: Array<() => Promise<unknown>> = [];
  async function checkup(
    store: TestStore,
    patientId: number,
    value: PediatricValue,
    options: { final?: boolean; scheduledAt?: string; startedAt?: string; createdAt?: string } = {},
  ) {
    const visit = await store.visits.createSession({ patientId, scheduledAt: options.scheduledAt ?? null });
    const item = await store.visitServices.addSessionService({ sessionId: visit, name: 'Kontroll', kind: 'pediatric', status: 'draft' });
    await store.serviceDetails.upsertPediatricConsultation(item, value);
    if (options.final !== false) await store.visitServices.updateSessionService(item, { status: 'final' });
    pendingTimes.push(() =>
      store.db.execute('UPDATE sessions SET started_at = $1, created_at = COALESCE($2, created_at) WHERE id = $3', [
        options.startedAt ?? null,
        options.createdAt ?? null,
        visit,
      ]),
    );
    const [row] = await store.db.select<{ id: number }>('SELECT id FROM pediatric_consultation_service WHERE session_service_id = $1', [item]);
    return { visit, item, findings: row.id };
  }

  async function dateVisits() {
    for (const apply of pendingTimes.splice(0)) await apply();
  }

  it('are read from finished items only, dated by the visit, oldest first as instants', async () => {
    const { store, patientId } = await withPatient();
    const started = await checkup(store, patientId, { weightKg: '7.2 kg', lengthCm: '66', headCircumferenceCm: '42' }, { startedAt: '2024-03-01T09:00:00.000Z' });
    const booked = await checkup(store, patientId, { weightKg: '7,5 kg', headCircumferenceCm: '43,5' }, { scheduledAt: '2024-04-01T10:00' });
    const created = await checkup(store, patientId, { weightKg: '6' }, { createdAt: '2024-02-01 08:00:00' });
    await checkup(store, patientId, { weightKg: '9' }, { final: false, startedAt: '2024-05-01T09:00:00.000Z' });
    await checkup(store, patientId, { feeding: 'gji' }, { startedAt: '2024-05-02T09:00:00.000Z' });
    const removed = await checkup(store, patientId, { weightKg: '8' }, { startedAt: '2024-05-03T09:00:00.000Z' });
    await store.visitServices.deleteSessionService(removed.item);
    const cancelled = await checkup(store, patientId, { lengthCm: '70' }, { startedAt: '2024-05-04T09:00:00.000Z' });
    await store.visits.cancelSession(cancelled.visit);
    const other = await store.patients.addPatient(patientInput({ firstName: 'Tjetër' }));
    await checkup(store, other, { weightKg: '5' }, { startedAt: '2024-01-01T09:00:00.000Z' });
    await dateVisits();

    expect(await store.pediatric.getPatientGrowthMeasurements(patientId)).toEqual([
      { id: created.findings, measuredAt: '2024-02-01 08:00:00', weightKg: 6, lengthCm: null, headCircumferenceCm: null },
      { id: started.findings, measuredAt: '2024-03-01T09:00:00.000Z', weightKg: 7.2, lengthCm: 66, headCircumferenceCm: 42 },
      { id: booked.findings, measuredAt: '2024-04-01T10:00', weightKg: 7.5, lengthCm: null, headCircumferenceCm: 43.5 },
      { id: cancelled.findings, measuredAt: '2024-05-04T09:00:00.000Z', weightKg: null, lengthCm: 70, headCircumferenceCm: null },
    ]);
    expect(await store.pediatric.getPatientGrowthMeasurements(999)).toEqual([]);
    // The findings keep the text as it was typed.
    expect(await store.serviceDetails.getPediatricConsultation(booked.item)).toMatchObject({ weightKg: '7,5 kg', headCircumferenceCm: '43,5' });
  });

  it('appear once the item is finalised and follow edits made after that', async () => {
    const { store, patientId } = await withPatient();
    const { item } = await checkup(store, patientId, { weightKg: '7' }, { final: false, startedAt: '2024-03-01T09:00:00.000Z' });
    await dateVisits();
    expect(await store.pediatric.getPatientGrowthMeasurements(patientId)).toEqual([]);
    await store.visitServices.updateSessionService(item, { status: 'final' });
    await store.serviceDetails.upsertPediatricConsultation(item, { weightKg: '7.4' });
    expect((await store.pediatric.getPatientGrowthMeasurements(patientId)).map((m) => m.weightKg)).toEqual([7.4]);
  });
});

describe('vaccinations', () => {
  it('record every dose, repeats included, with an event on the patient, listed by date', async () => {
    const { store, patientId } = await withPatient();
    let hookRuns = 0;
    store.writeHook.registerWriteHook(() => {
      hookRuns += 1;
    });
    const later = await store.pediatric.addVaccination(patientId, 'Hepatiti B (HepB)', 2, '2024-01-02');
    const first = await store.pediatric.addVaccination(patientId, 'Hepatiti B (HepB)', 1, '2023-11-02', 'në lindje');
    const again = await store.pediatric.addVaccination(patientId, 'Hepatiti B (HepB)', 2, '2024-01-02');
    expect(hookRuns).toBe(6);
    expect(await store.pediatric.getPatientVaccinations(patientId)).toEqual([
      { id: first, vaccineKey: 'Hepatiti B (HepB)', doseNumber: 1, administeredAt: '2023-11-02', notes: 'në lindje' },
      { id: later, vaccineKey: 'Hepatiti B (HepB)', doseNumber: 2, administeredAt: '2024-01-02', notes: null },
      { id: again, vaccineKey: 'Hepatiti B (HepB)', doseNumber: 2, administeredAt: '2024-01-02', notes: null },
    ]);
    const logged = await store.db.select<{ payload: string }>(
      "SELECT payload FROM activities WHERE event_type = 'vaccination_added' ORDER BY id",
    );
    expect(logged[1]).toEqual({ payload: '{"vaccineKey":"Hepatiti B (HepB)","doseNumber":1,"administeredAt":"2023-11-02"}' });
    expect(logged).toHaveLength(3);
  });

  it('of a patient without a sync id are stored without an event', async () => {
    const { store, patientId } = await withPatient();
    await store.db.execute('UPDATE patients SET sync_id = NULL WHERE id = $1', [patientId]);
    await store.pediatric.addVaccination(patientId, 'MMR', 1, '2024-12-02');
    expect(await store.pediatric.getPatientVaccinations(patientId)).toHaveLength(1);
    expect(await store.db.select("SELECT id FROM activities WHERE event_type = 'vaccination_added'")).toEqual([]);
  });

  it('ticked in a finalised checkup are dated by the local day, also just after local midnight', async () => {
    const { store, patientId } = await withPatient();
    const visit = await store.visits.createSession({ patientId });
    const item = await store.visitServices.addSessionService({ sessionId: visit, name: 'Kontroll', kind: 'pediatric', status: 'draft' });
    const doses = [
      { vaccineName: 'Rotavirusi (RV)', doseNumber: 1 },
      { vaccineName: 'Hepatiti B (HepB)', doseNumber: 2 },
    ];
    await store.serviceDetails.upsertPediatricConsultation(item, { vaccinesGiven: doses });
    await store.visitServices.updateSessionService(item, { status: 'final' });
    // 00:30 on 2 January, local time: in a zone ahead of UTC the UTC date is still 1 January.
    store.setNow(store.localDates.parseLocalDateTime('2024-01-02T00:30')!);
    const ids = await store.pediatric.recordVaccinesGiven(item, doses);
    expect(ids).toHaveLength(2);
    expect((await store.pediatric.getPatientVaccinations(patientId)).map((v) => [v.vaccineKey, v.doseNumber, v.administeredAt])).toEqual([
      ['Rotavirusi (RV)', 1, '2024-01-02'],
      ['Hepatiti B (HepB)', 2, '2024-01-02'],
    ]);
    expect(await store.pediatric.recordVaccinesGiven(item + 99, doses)).toEqual([]);
  });

  it('refuse a missing value for a required column', async () => {
    const { store, patientId } = await withPatient();
    await expect(store.pediatric.addVaccination(patientId, 'MMR', 1, null as unknown as string)).rejects.toMatch(/NOT NULL/);
    await expect(store.pediatric.addVaccination(999, 'MMR', 1, '2024-01-01')).rejects.toMatch(/FOREIGN KEY/);
  });
});

describe('the vaccine schedule', () => {
  async function schedule(store: TestStore) {
    return (await store.pediatric.getVaccineSchedule()).map((d) => `${d.vaccineName}#${d.doseNumber}@${d.dueMonths}/${d.sortOrder}`);
  }

  it('lists the seeded 29 doses of 9 vaccines by sort order, then dose number', async () => {
    const { store } = await withPatient();
    const doses = await store.pediatric.getVaccineSchedule();
    expect(doses).toHaveLength(29);
    expect(new Set(doses.map((d) => d.vaccineName)).size).toBe(9);
    expect(doses.slice(0, 4).map((d) => [d.vaccineName, d.doseNumber, d.dueMonths, d.sortOrder])).toEqual([
      ['Hepatiti B (HepB)', 1, 0, 0],
      ['Hepatiti B (HepB)', 2, 1, 0],
      ['Hepatiti B (HepB)', 3, 6, 0],
      ['Rotavirusi (RV)', 1, 2, 1],
    ]);
  });

  it.each<[string, (store: TestStore) => Promise<void>, string[]]>([
    [
      'adding a dose whose number exists stores a second one',
      async (s) => void (await s.pediatric.addVaccineScheduleDose('A', 1, 4, 0)),
      ['A#1@2/0', 'A#1@4/0', 'A#2@6/0', 'B#1@12/1'],
    ],
    [
      'renaming onto another vaccine merges the groups',
      (s) => s.pediatric.renameVaccineScheduleGroup('B', 'A'),
      ['A#1@2/0', 'A#2@6/0', 'A#1@12/1'],
    ],
    [
      'updating a dose can move it to another vaccine, keeping its sort order',
      async (s) => s.pediatric.updateVaccineScheduleDose((await s.pediatric.getVaccineSchedule())[2].id, 'A', 3, 18),
      ['A#1@2/0', 'A#2@6/0', 'A#3@18/1'],
    ],
    [
      'deleting a group and adding a dose under its name starts it anew',
      async (s) => {
        await s.pediatric.deleteVaccineScheduleGroup('A');
        await s.pediatric.addVaccineScheduleDose('A', 1, 3, 2);
      },
      ['B#1@12/1', 'A#1@3/2'],
    ],
    [
      'deleting one dose leaves the rest',
      async (s) => s.pediatric.deleteVaccineScheduleDose((await s.pediatric.getVaccineSchedule())[0].id),
      ['A#2@6/0', 'B#1@12/1'],
    ],
    ['a name differing in case is another vaccine', (s) => s.pediatric.deleteVaccineScheduleGroup('a'), ['A#1@2/0', 'A#2@6/0', 'B#1@12/1']],
  ])('%s', async (_, edit, expected) => {
    const { store } = await withPatient();
    for (const dose of await store.pediatric.getVaccineSchedule()) await store.pediatric.deleteVaccineScheduleDose(dose.id);
    await store.pediatric.addVaccineScheduleDose('B', 1, 12, 1);
    await store.pediatric.addVaccineScheduleDose('A', 2, 6, 0);
    await store.pediatric.addVaccineScheduleDose('A', 1, 2, 0);
    await edit(store);
    expect(await schedule(store)).toEqual(expected);
  });

  it('keeps recorded vaccinations and deleted doses under the old name when a vaccine is renamed', async () => {
    const { store, patientId } = await withPatient();
    await store.pediatric.addVaccination(patientId, 'Rotavirusi (RV)', 1, '2024-01-02');
    const [first] = (await store.pediatric.getVaccineSchedule()).filter((d) => d.vaccineName === 'Rotavirusi (RV)');
    await store.pediatric.deleteVaccineScheduleDose(first.id);
    await store.pediatric.renameVaccineScheduleGroup('Rotavirusi (RV)', 'Rotavirus');
    expect((await store.pediatric.getVaccineSchedule()).filter((d) => d.vaccineName === 'Rotavirus').map((d) => d.doseNumber)).toEqual([2, 3]);
    expect((await store.pediatric.getPatientVaccinations(patientId))[0].vaccineKey).toBe('Rotavirusi (RV)');
    const [deleted] = await store.db.select<{ vaccine_name: string }>('SELECT vaccine_name FROM pediatric_vaccine_schedule WHERE id = $1', [first.id]);
    expect(deleted.vaccine_name).toBe('Rotavirusi (RV)');
  });

  it('stamps deletes with one ISO instant and updates with the database stamp, and stays empty after a restart', async () => {
    const { store } = await withPatient();
    store.setNow('2024-08-01T07:00:00.000Z');
    await store.pediatric.deleteVaccineScheduleGroup('Hepatiti B (HepB)');
    const stamps = await store.db.select<{ deleted_at: string; updated_at: string }>(
      "SELECT deleted_at, updated_at FROM pediatric_vaccine_schedule WHERE vaccine_name = 'Hepatiti B (HepB)'",
    );
    expect(stamps).toEqual(Array(3).fill({ deleted_at: '2024-08-01T07:00:00.000Z', updated_at: '2024-08-01T07:00:00.000Z' }));
    const [dose] = await store.pediatric.getVaccineSchedule();
    await store.pediatric.updateVaccineScheduleDose(dose.id, dose.vaccineName, dose.doseNumber, 3);
    const [updated] = await store.db.select<{ updated_at: string }>('SELECT updated_at FROM pediatric_vaccine_schedule WHERE id = $1', [dose.id]);
    expect(updated.updated_at).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);

    for (const each of await store.pediatric.getVaccineSchedule()) await store.pediatric.deleteVaccineScheduleDose(each.id);
    const restarted = await openStore(host.current);
    expect(await restarted.pediatric.getVaccineSchedule()).toEqual([]);
  });
});
