// The benchmarks' large practice: 10,000 patients with 50,000 visits, each with a consultation and
// its findings, and the events they leave in the log, written straight into the tables (no
// projection rebuilt) in one transaction. The visits are all on one day, unless they are asked to
// be spread over the days before today.
import type { Database } from '../store/connection';

export const PATIENTS = 10_000;
export const VISITS = 50_000;

export interface PracticeSize {
  patients: number;
  visits: number;
  /** The visits spread over this many days before today (the newest yesterday), each a morning
   *  visit of 20 minutes every quarter of an hour from 08:00; without it every visit is on
   *  2024-01-01. */
  days?: number;
}

/** A smaller practice of the same shape can be asked for (`size`). */
export async function fillPractice(
  db: Pick<Database, 'execute'>,
  deviceId: string,
  size: PracticeSize = { patients: PATIENTS, visits: VISITS },
): Promise<void> {
  const { patients, visits, days } = size;
  // The visit's start, as an SQLite time value of `i`, and the texts stored of it.
  const start = days
    ? `datetime('now', 'start of day', '-' || (1 + i % ${days}) || ' days', '+' || (8 * 60 + ((i / ${days}) % 40) * 15) || ' minutes')`
    : `'2024-01-01 09:00:00'`;
  const iso = (modifier: string) => `strftime('%Y-%m-%dT%H:%M:%fZ', ${start}${modifier})`;
  const numbers = (count: number) => `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})`;
  await db.execute('BEGIN');
  await db.execute(
    `${numbers(patients)}
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, email, phone, city,
                           allergies, sync_id, device_id, needs_sync)
     SELECT 'Emri ' || i, 'Mbiemri ' || (i % 500), printf('J%08d', i), '1990-01-01', 'female', 'a' || i || '@example.com',
            '069' || i, 'Tiranë', 'Asnjë', printf('p-%08d', i), $1, 1 FROM n`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO patient_guardians (patient_id, name, relationship, phone, is_primary) SELECT id, 'Prind ' || id, 'mother', '068', 1 FROM patients`,
  );
  await db.execute(
    `${numbers(visits)}
     INSERT INTO sessions (status, scheduled_at, started_at, ended_at, sync_id, device_id, patient_id, patient_sync_id, scheduled_service_id)
     SELECT 'active', strftime('%Y-%m-%dT%H:%M', ${start}), ${iso('')}, ${iso(", '+20 minutes'")}, printf('s-%08d', i), $1,
            1 + (i % ${patients}), printf('p-%08d', 1 + (i % ${patients})), 1 FROM n`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO session_services (session_id, session_sync_id, service_id, name, price, kind, status, sync_id, device_id${days ? ', created_at' : ''})
     SELECT id, sync_id, 1, 'Konsultë', 20, 'consultation', 'final', 'ss' || substr(sync_id, 2), $1${days ? ', datetime(started_at)' : ''} FROM sessions`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO general_consultation_service (session_service_id, session_id, service_id, subjective, plan, bp, heart_rate)
     SELECT id, session_id, 1, 'Kollë prej tre ditësh', 'Pushim dhe lëngje', '120/80', '72' FROM session_services`,
  );
  await db.execute(
    `INSERT INTO pediatric_vaccinations (patient_id, vaccine_key, dose_number, administered_at)
     SELECT id, 'Hepatiti B (HepB)', 1, '2023-01-01' FROM patients WHERE id % 4 = 0`,
  );
  const events: Array<[string, string, string, string | null]> = [
    ['patient', 'patients', 'patient.created', null],
    ['session', 'sessions', 'session.created', '{"status":"scheduled","scheduled_at":"2024-01-01T09:00","scheduled_service_id":1,"scheduled_duration_minutes":15}'],
    ['session', 'sessions', 'session.checked_in', '{"checked_in_at":"2024-01-01T09:00:00.000Z"}'],
    ['session', 'sessions', 'session.checked_out', '{"checked_out_at":"2024-01-01T09:20:00.000Z"}'],
    ['session_service', 'session_services', 'session_service.added', '{"service_id":1,"name":"Konsultë","kind":"consultation","price":20}'],
    ['session_service', 'session_services', 'session_service.finalized', '{"name":"Konsultë","price":20}'],
  ];
  for (const [entity, table, type, payload] of events) {
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, sync_id, device_id, needs_sync)
       SELECT $1, sync_id, $2, '2024-01-01T09:00:00.000Z', id, $4, sync_id || '-' || $2, $3, 1 FROM ${table}`,
      [entity, type, deviceId, payload],
    );
  }
  await db.execute('COMMIT');
  await db.execute('PRAGMA wal_checkpoint(TRUNCATE)');
}

// ---------------------------------------------------------------------------------------------
// A practice of some years, each year of the same shape: 3,000 new patients (one in ten a
// child) and 12,000 visits of theirs, ended, 1.95 services a visit with their notes (findings of
// a consultation, or a child's measurements, and a simple service), 200 vaccinations, and the
// 86,000 events they leave in the log. The years are laid one after another up to the end of
// 2025, so the latest year is the same in every practice and a practice of 1 year is the last
// year of one of 16. Within a year the visits follow each other evenly, ids in time order; a
// patient's visits fall anywhere in the year. The times come in both stored forms.

export const YEAR_PATIENTS = 3_000;
export const YEAR_VISITS = 12_000;
/** Seconds of one year of the practice (365 days). */
const YEAR_SECONDS = 365 * 86_400;
const PRACTICE_END = '2026-01-01 00:00:00';

/** How a year's visits are shared among its patients, from the first registered on: one patient
 *  comes twice a week, a hundred about monthly, and a thousand only once. */
const VISIT_SHARES: ReadonlyArray<{ patients: number; visitsEach: number }> = [
  { patients: 1, visitsEach: 113 },
  { patients: 99, visitsEach: 13 },
  { patients: 500, visitsEach: 8 },
  { patients: 1_400, visitsEach: 4 },
  { patients: 1_000, visitsEach: 1 },
];

/** Within each year, the patient (from 0, in order of registration) with the most visits, and
 *  one (an adult) with a single visit. */
export const BUSIEST_PATIENT = 0;
export const ONE_VISIT_PATIENT = 2_000;

/** The personal number of a year's patient (years from 0, the earliest). */
export function practicePersonalNumber(year: number, patient: number): string {
  return `Y${String(year).padStart(2, '0')}P${String(patient).padStart(4, '0')}`;
}

/** The patient (within its year) of the year's visit k: the shares above, in order. */
function patientOfVisit(k: string): string {
  let first = 0;
  let visits = 0;
  const cases = VISIT_SHARES.map(({ patients, visitsEach }) => {
    const arm = `WHEN ${k} < ${visits + patients * visitsEach} THEN ${first} + (${k} - ${visits}) / ${visitsEach}`;
    first += patients;
    visits += patients * visitsEach;
    return arm;
  });
  if (first !== YEAR_PATIENTS || visits !== YEAR_VISITS) throw new Error('the visit shares do not make a year');
  return `CASE ${cases.join(' ')} END`;
}

const FIRST_NAMES = ['Arta', 'Besa', 'Drita', 'Ana', 'Ilir', 'Gëzim', 'Ermal', 'Elira', 'Mira', 'Zef', 'Agim', 'Blerta', 'Dritan', 'Ledia', 'Arben', 'Klea', 'Erion', 'Sara', 'Lea', 'Luan'];
const LAST_NAMES = ['Hoxha', 'Krasniqi', 'Shehu', 'Leka', 'Dervishi', 'Gjoka', 'Kola', 'Berisha', 'Meta', 'Ndoja', 'Çela', 'Prifti', 'Toska', 'Duka', 'Marku', 'Bajrami', 'Hysa', 'Lika', 'Rama', 'Xhafa', 'Zeneli', 'Vata', 'Sula', 'Qosja', 'Pepa'];

const ISO = "'%Y-%m-%dT%H:%M:%fZ'";

/** Fills a practice of `years` years (on a file the set-up made, with no patients yet) in one
 *  transaction, straight into the tables. */
export async function fillPracticeOfYears(db: Pick<Database, 'execute'>, deviceId: string, years: number): Promise<void> {
  const upTo = (count: number, name: string) =>
    `WITH RECURSIVE n(${name}) AS (SELECT 0 UNION ALL SELECT ${name} + 1 FROM n WHERE ${name} < ${count - 1})`;
  await db.execute('BEGIN');
  for (let year = 0; year < years; year += 1) {
    const start = `datetime('${PRACTICE_END}', '-${(years - year) * 365} days')`;
    const tag = String(year).padStart(2, '0');
    // Every row of the year carries a sync id beginning with its tag: a range of the unique index.
    const ofYear = (prefix: string, column = 'sync_id') => `${column} >= '${prefix}-${tag}-' AND ${column} < '${prefix}-${tag}.'`;

    // A child is born up to 12 years before the year, an adult 19 to 74 years before it.
    await db.execute(
      `${upTo(YEAR_PATIENTS, 'j')}
       INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, email, phone, city, allergies,
                             medical_history, created_at, updated_at, sync_id, device_id, needs_sync)
       SELECT json_extract($1, '$[' || (j % 20) || ']'), json_extract($2, '$[' || ((j * 7) % 25) || ']'),
              'Y' || '${tag}' || 'P' || printf('%04d', j),
              CASE WHEN j % 10 = 3 THEN date(${start}, '-' || (30 + (j * 37) % 4000) || ' days')
                   ELSE date(${start}, '-' || (7000 + (j * 53) % 20000) || ' days') END,
              CASE WHEN j % 2 = 0 THEN 'female' ELSE 'male' END, 'p' || '${tag}' || j || '@example.com',
              printf('069%07d', (j * 7919 + ${year} * 3001) % 10000000), 'Tiranë', CASE WHEN j % 7 = 0 THEN 'Penicilinë' END,
              CASE WHEN j % 5 = 0 THEN 'Hipertension arterial, nën trajtim që prej disa vitesh.' END,
              datetime(${start}, '+' || (j * ${YEAR_SECONDS / YEAR_PATIENTS}) || ' seconds'),
              datetime(${start}, '+' || (j * ${YEAR_SECONDS / YEAR_PATIENTS}) || ' seconds'),
              'p-${tag}-' || printf('%04d', j), $3, 1
         FROM n`,
      [JSON.stringify(FIRST_NAMES), JSON.stringify(LAST_NAMES), deviceId],
    );
    await db.execute(
      `INSERT INTO patient_guardians (patient_id, name, relationship, phone, is_primary, sort_order)
       SELECT id, 'Prind i ' || first_name, 'mother', '068' || substr(phone, 4), 1, 0 FROM patients
        WHERE ${ofYear('p')} AND date_of_birth > date(created_at, '-18 years')`,
    );
    // Visit t of the year is the t-th in time; the patient comes from a permutation of t.
    await db.execute(
      `${upTo(YEAR_VISITS, 't')},
       v AS (SELECT t, (t * 7919) % ${YEAR_VISITS} AS k, datetime(${start}, '+' || (t * ${YEAR_SECONDS / YEAR_VISITS}) || ' seconds') AS at FROM n)
       INSERT INTO sessions (phone, status, scheduled_at, scheduled_service_id, scheduled_duration_minutes, started_at, ended_at,
                             created_at, updated_at, sync_id, device_id, needs_sync, patient_id, patient_sync_id)
       SELECT CASE WHEN t % 6 <> 0 THEN p.phone END, 'active',
              CASE WHEN t % 2 = 0 THEN strftime('%Y-%m-%dT%H:%M', at) END, CASE WHEN t % 2 = 0 THEN 1 END,
              CASE WHEN t % 2 = 0 THEN 20 END,
              CASE WHEN t % 3 = 0 THEN at ELSE strftime(${ISO}, at) END,
              CASE WHEN t % 3 = 1 THEN datetime(at, '+20 minutes') ELSE strftime(${ISO}, at, '+20 minutes') END,
              datetime(at, '-1 days'), datetime(at, '+20 minutes'), 's-${tag}-' || printf('%05d', t), $1, 1, p.id, p.sync_id
         FROM v JOIN patients p ON p.personal_number = 'Y' || '${tag}' || 'P' || printf('%04d', ${patientOfVisit('k')})
        ORDER BY t`,
      [deviceId],
    );
    // Two services a visit (one in every twentieth): a consultation, or a child's checkup, and a
    // simple service, added five and ten minutes into the visit.
    await db.execute(
      `INSERT INTO session_services (session_id, session_sync_id, service_id, name, price, kind, status, created_at, updated_at,
                                     sync_id, device_id, needs_sync, icon, color)
       SELECT s.id, s.sync_id, x.n,
              CASE WHEN x.n = 2 THEN 'Injeksion' WHEN child THEN 'Kontroll pediatrik' ELSE 'Konsultë' END,
              CASE WHEN x.n = 2 THEN 5 ELSE 20 END,
              CASE WHEN x.n = 2 THEN 'simple' WHEN child THEN 'pediatric' ELSE 'consultation' END, 'final',
              datetime(s.started_at, '+' || (5 * x.n) || ' minutes'), datetime(s.started_at, '+' || (5 * x.n + 2) || ' minutes'),
              'ss-${tag}-' || substr(s.sync_id, 6) || '-' || x.n, $1, 1, 'stethoscope', 'blue'
         FROM (SELECT s.*, p.date_of_birth > date(s.started_at, '-18 years') AS child
                 FROM sessions s JOIN patients p ON p.id = s.patient_id WHERE ${ofYear('s', 's.sync_id')}) s
         JOIN (SELECT 1 AS n UNION ALL SELECT 2) x ON x.n = 1 OR s.id % 20 <> 0
        ORDER BY s.id, x.n`,
      [deviceId],
    );
    const services = (kind: string) => `FROM session_services WHERE ${ofYear('ss')} AND kind = '${kind}'`;
    await db.execute(
      `INSERT INTO general_consultation_service (session_service_id, session_id, service_id, subjective, objective, assessment, plan,
                                                 prescriptions, recommendations, bp, heart_rate, temperature, spo2, weight, height)
       SELECT id, session_id, service_id, 'Kollë dhe temperaturë prej tre ditësh, pa dhimbje gjoksi.',
              'Fyti i skuqur, mushkëritë të pastra.', 'Infeksion i rrugëve të sipërme të frymëmarrjes.',
              'Pushim, lëngje, kontroll pas një jave.', 'Paracetamol 500 mg', 'Të kthehet nëse temperatura vazhdon.',
              '120/80', '72', '37.8', '98', '74', '172' ${services('consultation')}`,
    );
    await db.execute(
      `INSERT INTO pediatric_consultation_service (session_service_id, session_id, service_id, weight_kg, length_cm,
                                                   head_circumference_cm, temperature, feeding, milestones, notes, vaccines_given)
       SELECT id, session_id, service_id, printf('%.1f', 4 + (id % 200) / 10.0), printf('%.1f', 55 + (id % 700) / 10.0),
              printf('%.1f', 38 + (id % 120) / 10.0), '36.8', 'Ushqim i larmishëm', 'Sipas moshës', 'Rritje normale.', '[]'
              ${services('pediatric')}`,
    );
    await db.execute(
      `INSERT INTO general_service (session_service_id, session_id, service_id, notes)
       SELECT id, session_id, service_id, 'Injeksion intramuskular, pa ndërlikime.' ${services('simple')}`,
    );
    // The year's first 200 children (from the fourth registered on, one in ten) get a dose.
    await db.execute(
      `INSERT INTO pediatric_vaccinations (patient_id, vaccine_key, dose_number, administered_at)
       SELECT id, 'MMR', 1, date(created_at, '+30 days') FROM patients
        WHERE ${ofYear('p')} AND CAST(substr(personal_number, 5) AS INTEGER) % 10 = 3
          AND CAST(substr(personal_number, 5) AS INTEGER) < 2000`,
    );
    // The year's events, in the order they occurred.
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, sync_id, device_id, needs_sync)
       SELECT entity_type, entity_sync_id, event_type, occurred_at, 0, payload, entity_sync_id || '-' || event_type, $1, 1
         FROM (SELECT 'patient' AS entity_type, sync_id AS entity_sync_id, 'patient.created' AS event_type,
                      strftime(${ISO}, created_at) AS occurred_at,
                      json_object('firstName', first_name, 'lastName', last_name, 'personalNumber', personal_number) AS payload
                 FROM patients WHERE ${ofYear('p')}
               UNION ALL
               SELECT 'patient', p.sync_id, 'vaccination_added', strftime(${ISO}, v.administered_at, '+9 hours'),
                      json_object('vaccineKey', v.vaccine_key, 'doseNumber', v.dose_number, 'administeredAt', v.administered_at)
                 FROM pediatric_vaccinations v JOIN patients p ON p.id = v.patient_id WHERE ${ofYear('p', 'p.sync_id')}
               UNION ALL
               SELECT 'session', sync_id, 'session.created', strftime(${ISO}, created_at),
                      json_object('status', 'scheduled', 'scheduled_at', scheduled_at, 'scheduled_service_id', scheduled_service_id,
                                  'scheduled_duration_minutes', scheduled_duration_minutes)
                 FROM sessions WHERE ${ofYear('s')}
               UNION ALL
               SELECT 'session', sync_id, 'session.checked_in', started_at, json_object('checked_in_at', started_at)
                 FROM sessions WHERE ${ofYear('s')}
               UNION ALL
               SELECT 'session', sync_id, 'session.checked_out', ended_at, json_object('checked_out_at', ended_at)
                 FROM sessions WHERE ${ofYear('s')}
               UNION ALL
               SELECT 'session_service', sync_id, 'session_service.added', strftime(${ISO}, created_at),
                      json_object('service_id', service_id, 'name', name, 'kind', kind, 'price', price)
                 FROM session_services WHERE ${ofYear('ss')}
               UNION ALL
               SELECT 'session_service', sync_id, 'session_service.finalized', strftime(${ISO}, created_at, '+2 minutes'),
                      json_object('name', name, 'price', price)
                 FROM session_services WHERE ${ofYear('ss')})
        ORDER BY julianday(occurred_at), entity_sync_id, event_type`,
      [deviceId],
    );
  }
  await db.execute('COMMIT');
  await db.execute('PRAGMA wal_checkpoint(TRUNCATE)');
}
