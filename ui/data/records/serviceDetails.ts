// What the doctor recorded for a visit service: one findings row per service, in the table its
// kind uses (notes of a simple service, consultation findings, pediatric findings). Saving
// replaces the row in one statement; nothing here is logged, and the service row is untouched.
import type { Database, SqlValue } from '../store/connection';
import { CONSULTATION_FIELDS as CONSULTATION_FORM_COLUMNS } from './consultationFields';
import { getDb } from '../store/db';

export interface ConsultationValue {
  subjective?: unknown;
  objective?: unknown;
  assessment?: unknown;
  plan?: unknown;
  prescriptions?: unknown;
  recommendations?: unknown;
  bp?: unknown;
  heartRate?: unknown;
  temperature?: unknown;
  spo2?: unknown;
  weight?: unknown;
  height?: unknown;
}

/** A consultation's findings as read back: every field a text. */
export type ConsultationFindings = { [K in keyof ConsultationValue]-?: string };

export interface VaccineGiven {
  vaccineName: string;
  doseNumber: number;
}

export interface PediatricValue {
  weightKg?: unknown;
  lengthCm?: unknown;
  headCircumferenceCm?: unknown;
  temperature?: unknown;
  feeding?: unknown;
  milestones?: unknown;
  notes?: unknown;
  vaccinesGiven?: VaccineGiven[] | null;
}

export type PediatricFindings = { [K in Exclude<keyof PediatricValue, 'vaccinesGiven'>]-?: string } & {
  vaccinesGiven: VaccineGiven[];
};

/** "" for an absent or null value, else its text (a number as its shortest decimal text). */
export function toText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

const CONSULTATION_FIELDS: ReadonlyArray<readonly [keyof ConsultationValue, string]> = CONSULTATION_FORM_COLUMNS;

const PEDIATRIC_TEXT_FIELDS: ReadonlyArray<[Exclude<keyof PediatricValue, 'vaccinesGiven'>, string]> = [
  ['weightKg', 'weight_kg'],
  ['lengthCm', 'length_cm'],
  ['headCircumferenceCm', 'head_circumference_cm'],
  ['temperature', 'temperature'],
  ['feeding', 'feeding'],
  ['milestones', 'milestones'],
  ['notes', 'notes'],
];

/** The visit and catalogue service of a visit service, each null when the row or value is missing. */
export async function getSessionServiceRefs(
  db: Database,
  sessionServiceId: number,
): Promise<{ sessionId: number | null; serviceId: number | null }> {
  const rows = await db.select<{ session_id: number | null; service_id: number | null }>(
    'SELECT session_id, service_id FROM session_services WHERE id = $1',
    [sessionServiceId],
  );
  return { sessionId: rows[0]?.session_id ?? null, serviceId: rows[0]?.service_id ?? null };
}

/** One insert that updates the service's existing row instead (the unique index on
 *  `session_service_id` is the conflict target); `created_at` keeps its first value. The table
 *  and column names come from the fixed lists of this module. */
async function upsertRow(
  db: Database,
  table: 'general_service' | 'general_consultation_service' | 'pediatric_consultation_service',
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
  return upsertRow(db, 'general_service', [sessionServiceId, sessionId, serviceId], [['notes', notes ?? null]]);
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
    CONSULTATION_FIELDS.map(([field, column]) => [column, toText(v[field])]),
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
    ...PEDIATRIC_TEXT_FIELDS.map(([field, column]): [string, SqlValue] => [column, toText(v[field])]),
    ['vaccines_given', JSON.stringify(v.vaccinesGiven ?? [])],
  ]);
}

export async function upsertGeneralService(sessionServiceId: number, notes: string | null): Promise<void> {
  const db = await getDb();
  const { sessionId, serviceId } = await getSessionServiceRefs(db, sessionServiceId);
  await upsertGeneralServiceRow(db, sessionServiceId, sessionId, serviceId, notes);
}

export async function upsertGeneralConsultation(sessionServiceId: number, value: ConsultationValue): Promise<void> {
  const db = await getDb();
  const { sessionId, serviceId } = await getSessionServiceRefs(db, sessionServiceId);
  await upsertGeneralConsultationRow(db, sessionServiceId, sessionId, serviceId, value);
}

export async function upsertPediatricConsultation(sessionServiceId: number, value: PediatricValue): Promise<void> {
  const db = await getDb();
  const { sessionId, serviceId } = await getSessionServiceRefs(db, sessionServiceId);
  await upsertPediatricConsultationRow(db, sessionServiceId, sessionId, serviceId, value);
}

async function findingsRow(
  table: 'general_service' | 'general_consultation_service' | 'pediatric_consultation_service',
  sessionServiceId: number,
): Promise<Record<string, unknown> | null> {
  const rows = await (await getDb()).select(`SELECT * FROM ${table} WHERE session_service_id = $1`, [sessionServiceId]);
  return rows[0] ?? null;
}

export async function getGeneralService(sessionServiceId: number): Promise<{ notes: string } | null> {
  const row = await findingsRow('general_service', sessionServiceId);
  return row === null ? null : { notes: toText(row.notes) };
}

export async function getGeneralConsultation(sessionServiceId: number): Promise<ConsultationFindings | null> {
  const row = await findingsRow('general_consultation_service', sessionServiceId);
  if (row === null) return null;
  const value = {} as ConsultationFindings;
  for (const [field, column] of CONSULTATION_FIELDS) value[field] = toText(row[column]);
  return value;
}

/** The stored list of doses, or an empty list when it is missing or cannot be read. */
function readVaccinesGiven(text: unknown): VaccineGiven[] {
  if (typeof text !== 'string' || text === '') return [];
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? (parsed as VaccineGiven[]) : [];
  } catch {
    return [];
  }
}

export async function getPediatricConsultation(sessionServiceId: number): Promise<PediatricFindings | null> {
  const row = await findingsRow('pediatric_consultation_service', sessionServiceId);
  if (row === null) return null;
  const value = {} as PediatricFindings;
  for (const [field, column] of PEDIATRIC_TEXT_FIELDS) value[field] = toText(row[column]);
  value.vaccinesGiven = readVaccinesGiven(row.vaccines_given);
  return value;
}
