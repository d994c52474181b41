import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

const NUL = '\u0000';

/** A patient with a visit and one service of each kind, for the writes that hang on them. */
async function practice(store: TestStore) {
  const patientId = await store.patients.addPatient(patientInput());
  const sessionId = await store.visits.createSession({ patientId });
  const item = (kind: string) => store.visitServices.addSessionService({ sessionId, name: 'Shërbim', kind, status: 'draft' });
  return { patientId, sessionId, simple: await item('simple'), consultation: await item('consultation'), pediatric: await item('pediatric') };
}

type Practice = Awaited<ReturnType<typeof practice>>;

// Each write of a typed text through the data store, and the statement that reads back what it
// stored: one-line fields keep no control and no direction control, multi-line ones keep their
// line breaks and tabs.
const WRITES: ReadonlyArray<[string, (store: TestStore, p: Practice) => Promise<unknown>, string, Record<string, unknown>]> = [
  [
    'a guardian added',
    (store, p) =>
      store.guardians.addGuardian(p.patientId, { name: `Dri${NUL}ta\u202E`, phone: '069\t1', email: 'd@a.al\u0085', address: 'Rr.\u2066 1', notes: `Nëna${NUL}\r\n\tpasdite` }),
    'SELECT name, phone, email, address, notes FROM patient_guardians',
    { name: 'Drita', phone: '069 1', email: 'd@a.al ', address: 'Rr. 1', notes: 'Nëna\r\n\tpasdite' },
  ],
  [
    'a guardian changed',
    async (store, p) => {
      const id = await store.guardians.addGuardian(p.patientId, { name: 'Drita' });
      await store.guardians.updateGuardian(id, { name: `Ben${NUL}i`, relationship: 'father\u202C' });
    },
    'SELECT name, relationship FROM patient_guardians',
    { name: 'Beni', relationship: 'father' },
  ],
  [
    'a catalogue entry added and changed',
    async (store) => {
      const id = await store.catalogue.addService(`Ekografi${NUL}`, 'x', 'teal', 10);
      await store.catalogue.updateService(id, 'Eko\u009Bgrafi\u2067', 'x', 'teal', 10);
    },
    "SELECT name FROM services WHERE icon = 'x'",
    { name: 'Ekografi' },
  ],
  [
    'a visit service renamed',
    (store, p) => store.visitServices.updateSessionService(p.simple, { name: `Kontroll${NUL}\n`, status: 'draft' }),
    'SELECT name FROM session_services WHERE id = (SELECT MIN(id) FROM session_services)',
    { name: 'Kontroll ' },
  ],
  [
    "a simple service's notes",
    (store, p) => store.serviceDetails.upsertGeneralService(p.simple, `Pa ankesa${NUL}.\n\tKontroll\u202E pas një jave.`),
    'SELECT notes FROM general_service',
    { notes: 'Pa ankesa.\n\tKontroll pas një jave.' },
  ],
  [
    "a consultation's findings",
    (store, p) =>
      store.serviceDetails.upsertGeneralConsultation(p.consultation, { assessment: `Grip${NUL}\r\nPushim`, bp: '120/80\u202E', heartRate: 72 }),
    'SELECT assessment, bp, heart_rate FROM general_consultation_service',
    { assessment: 'Grip\r\nPushim', bp: '120/80', heart_rate: '72' },
  ],
  [
    "a pediatric checkup's findings",
    (store, p) => store.serviceDetails.upsertPediatricConsultation(p.pediatric, { weightKg: `12${NUL}.5`, notes: 'Mirë\u0085rritet\u2069' }),
    'SELECT weight_kg, notes FROM pediatric_consultation_service',
    { weight_kg: '12.5', notes: 'Mirë\nrritet' },
  ],
  [
    "a vaccination's notes",
    (store, p) => store.pediatric.addVaccination(p.patientId, 'MMR', 1, '2024-05-01', `Krahu${NUL} i majtë\n`),
    'SELECT notes FROM pediatric_vaccinations',
    { notes: 'Krahu i majtë\n' },
  ],
  [
    'a vaccine of the schedule added and renamed',
    async (store) => {
      await store.pediatric.addVaccineScheduleDose(`Hep${NUL}B`, 1, 0, 99);
      await store.pediatric.renameVaccineScheduleGroup('HepB', 'Hepatit\u202E B');
    },
    'SELECT vaccine_name FROM pediatric_vaccine_schedule WHERE sort_order = 99',
    { vaccine_name: 'Hepatit B' },
  ],
  [
    'a learnt word',
    (store) => store.suggestions.recordTermUsage('consultation.plan', `Push${NUL}im`),
    "SELECT term FROM text_suggestions WHERE field_key = 'consultation.plan'",
    { term: 'Pushim' },
  ],
  [
    "a visit's phone",
    (store, p) => store.visits.createSession({ patientId: p.patientId, phone: `069${NUL} 1\u202D` }),
    'SELECT phone FROM sessions WHERE phone IS NOT NULL',
    { phone: '069 1' },
  ],
  [
    'settings, one by one and several at once',
    async (store) => {
      await store.settings.setSetting('clinic_name', `Klinika${NUL} Drita\u202E`);
      await store.settings.setSettings([['doctor_name', 'Dr.\tArben\r\n']]);
    },
    "SELECT group_concat(value, '|') AS value FROM (SELECT value FROM settings WHERE key IN ('clinic_name', 'doctor_name') ORDER BY key)",
    { value: 'Klinika Drita|Dr. Arben ' },
  ],
];

describe('the typed texts the data store writes', () => {
  it.each(WRITES)('%s keep what their fields keep', async (_name, write, read, kept) => {
    const store = await openStore(host.current);
    await store.db.initDatabase();
    const p = await practice(store);
    await write(store, p);
    expect(await store.db.select(read)).toEqual([kept]);
  });
});
