// A visit service's findings row written on the handle given: one row per service, in the table
// its kind uses (notes of a simple service, consultation findings, pediatric findings), replaced
// in one statement. The set-up's backfill writes them before the window's gate opens, and the
// findings records (records/serviceDetails.ts) write them behind it; both go through these, which
// keep each text as its field does.
import { CONSULTATION_FIELDS } from '../tables/generalConsultationService';
import { PEDIATRIC_TEXT_FIELDS } from '../tables/pediatricConsultationService';
import { keptText } from '../tables/typedText';
import type { Database, SqlValue } from './connection';
import type { DetailTable } from './schema';

/** A consultation's findings as a form gives them: each field any value, written as its text. */
export type ConsultationValue = { [K in (typeof CONSULTATION_FIELDS)[number][0]]?: unknown };

export interface VaccineGiven {
  vaccineName: string;
  doseNumber: number;
}

export type PediatricValue = { [K in (typeof PEDIATRIC_TEXT_FIELDS)[number][0]]?: unknown } & {
  vaccinesGiven?: VaccineGiven[] | null;
};

/** "" for an absent or null value, else its text (a number as its shortest decimal text). */
export function toText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

/** One insert that updates the service's existing row instead (the unique index on
 *  `session_service_id` is the conflict target); `created_at` keeps its first value. The table
 *  and column names come from the fixed lists of the table definitions. */
async function upsertRow(
  db: Database,
  table: DetailTable,
  head: [number, number | null, number | null],
  columns: Array<[string, SqlValue]>,
): Promise<void> {
  const names = ['session_service_id', 'session_id', 'service_id', ...columns.map(([name]) => name)];
  const values = [...head, ...columns.map(([, value]) => value)];
  const updates = names.slice(1).map((name) => `${name} = excluded.${name}`);
  await db.execute(
    `INSERT INTO ${table} (${names.join(', ')}) VALUES (${names.map((_, i) => `$${i + 1}`).join(', ')})
     ON CONFLICT(session_service_id) DO UPDATE SET ${[...updates, 'updated_at = CURRENT_TIMESTAMP'].join(', ')}`,
    values,
  );
}

export function upsertGeneralServiceRow(
  db: Database,
  sessionServiceId: number,
  sessionId: number | null,
  serviceId: number | null,
  notes: string | null,
): Promise<void> {
  return upsertRow(db, 'general_service', [sessionServiceId, sessionId, serviceId], [
    ['notes', keptText('general_service', 'notes', notes ?? null)],
  ]);
}

export function upsertGeneralConsultationRow(
  db: Database,
  sessionServiceId: number,
  sessionId: number | null,
  serviceId: number | null,
  value: ConsultationValue | null | undefined,
): Promise<void> {
  const v = value ?? {};
  return upsertRow(
    db,
    'general_consultation_service',
    [sessionServiceId, sessionId, serviceId],
    CONSULTATION_FIELDS.map(([field, column]) => [column, keptText('general_consultation_service', column, toText(v[field]))]),
  );
}

export function upsertPediatricConsultationRow(
  db: Database,
  sessionServiceId: number,
  sessionId: number | null,
  serviceId: number | null,
  value: PediatricValue | null | undefined,
): Promise<void> {
  const v = value ?? {};
  return upsertRow(db, 'pediatric_consultation_service', [sessionServiceId, sessionId, serviceId], [
    ...PEDIATRIC_TEXT_FIELDS.map(([field, column]): [string, SqlValue] => [
      column,
      keptText('pediatric_consultation_service', column, toText(v[field])),
    ]),
    ['vaccines_given', JSON.stringify(v.vaccinesGiven ?? [])],
  ]);
}
