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
