import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

async function withService(kind = 'consultation'): Promise<{ store: TestStore; visit: number; item: number }> {
  const store = await openStore(host.current);
  const patientId = await store.patients.addPatient(patientInput());
  const visit = await store.visits.createSession({ patientId });
  const item = await store.visitServices.addSessionService({ sessionId: visit, serviceId: 7, name: 'Vizitë', kind, status: 'draft' });
  return { store, visit, item };
}

async function findings(store: TestStore, table: string, item: number) {
  return store.db.select<Record<string, unknown>>(`SELECT * FROM ${table} WHERE session_service_id = $1`, [item]);
}

describe('findings records', () => {
  it('replace the one row of a service on a second save, keeping its creation stamp', async () => {
    const { store, visit, item } = await withService();
    await store.serviceDetails.upsertGeneralConsultation(item, { subjective: 'kollë', bp: '120/80' });
    await store.db.execute(
      "UPDATE general_consultation_service SET created_at = '2020-01-01 00:00:00', updated_at = '2020-01-01 00:00:00'",
    );
    const [serviceBefore] = await store.db.select('SELECT updated_at FROM session_services WHERE id = $1', [item]);
    await store.serviceDetails.upsertGeneralConsultation(item, { subjective: 'temperaturë', heartRate: 88 });

    const rows = await findings(store, 'general_consultation_service', item);
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({
      session_id: visit,
      service_id: 7,
      subjective: 'temperaturë',
      bp: '',
      heart_rate: '88',
      created_at: '2020-01-01 00:00:00',
    });
    expect(rows[0].updated_at).not.toBe('2020-01-01 00:00:00');
    expect(await store.db.select('SELECT updated_at FROM session_services WHERE id = $1', [item])).toEqual([serviceBefore]);
    expect(await store.serviceDetails.getGeneralConsultation(item)).toEqual({
      subjective: 'temperaturë',
      objective: '',
      assessment: '',
      plan: '',
      prescriptions: '',
      recommendations: '',
      bp: '',
      heartRate: '88',
      temperature: '',
      spo2: '',
      weight: '',
      height: '',
    });
  });

  it('store pediatric findings as text with the doses as a JSON list, "[]" when none are given', async () => {
    const { store, item } = await withService('pediatric');
    await store.serviceDetails.upsertPediatricConsultation(item, { weightKg: 7.25, feeding: null });
    expect((await findings(store, 'pediatric_consultation_service', item))[0]).toMatchObject({
      weight_kg: '7.25',
      feeding: '',
      vaccines_given: '[]',
    });
    const doses = [
      { vaccineName: 'Hepatiti B (HepB)', doseNumber: 2 },
      { vaccineName: 'Rotavirusi (RV)', doseNumber: 1 },
    ];
    await store.serviceDetails.upsertPediatricConsultation(item, { lengthCm: '64', vaccinesGiven: doses });
    expect(await store.serviceDetails.getPediatricConsultation(item)).toEqual({
      weightKg: '',
      lengthCm: '64',
      headCircumferenceCm: '',
      temperature: '',
      feeding: '',
      milestones: '',
      notes: '',
      vaccinesGiven: doses,
    });
    expect((await findings(store, 'pediatric_consultation_service', item))[0].vaccines_given).toBe(JSON.stringify(doses));
  });

  it.each([
    ['NULL', null],
    ['empty', ''],
    ['malformed', '[{"vaccineName":'],
    ['not a list', '{"vaccineName":"MMR"}'],
  ])('read a %s list of doses as an empty list', async (_, stored) => {
    const { store, item } = await withService('pediatric');
    await store.serviceDetails.upsertPediatricConsultation(item, { notes: 'mirë' });
    await store.db.execute('UPDATE pediatric_consultation_service SET vaccines_given = $1', [stored]);
    expect(await store.serviceDetails.getPediatricConsultation(item)).toMatchObject({ notes: 'mirë', vaccinesGiven: [] });
  });

  it('read simple notes saved as null as an empty text, and give null without a record', async () => {
    const { store, item } = await withService('simple');
    expect(await store.serviceDetails.getGeneralService(item)).toBeNull();
    expect(await store.serviceDetails.getGeneralConsultation(item)).toBeNull();
    expect(await store.serviceDetails.getPediatricConsultation(item)).toBeNull();
    await store.serviceDetails.upsertGeneralService(item, null);
    expect((await findings(store, 'general_service', item))[0].notes).toBeNull();
    expect(await store.serviceDetails.getGeneralService(item)).toEqual({ notes: '' });
  });

  it('cannot be saved for a service that does not exist', async () => {
    const { store, item } = await withService('simple');
    await expect(store.serviceDetails.upsertGeneralService(item + 10, 'x')).rejects.toMatch(/FOREIGN KEY/);
    await expect(store.serviceDetails.upsertGeneralConsultation(item + 10, {})).rejects.toMatch(/FOREIGN KEY/);
    expect(await store.db.select('SELECT id FROM general_service')).toEqual([]);
  });

  it('of the wrong table are stored but never attached to the service', async () => {
    const { store, item } = await withService('simple');
    await store.serviceDetails.upsertGeneralConsultation(item, { plan: 'pushim' });
    const service = await store.visitServices.getSessionServiceById(item);
    expect(service).toMatchObject({ formData: null, notes: null });
  });
});
