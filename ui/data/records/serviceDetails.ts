// What the doctor recorded for a visit service: one findings row per service, in the table its
// kind uses (notes of a simple service, consultation findings, pediatric findings). Saving
// replaces the row in one statement (store/detailRows.ts); nothing here is logged, and the
// service row is untouched.
import type { Database } from '../store/connection';
import { getDb } from '../store/db';
import {
  type ConsultationValue,
  type PediatricValue,
  toText,
  upsertGeneralConsultationRow,
  upsertGeneralServiceRow,
  upsertPediatricConsultationRow,
  type VaccineGiven,
} from '../store/detailRows';
import type { DetailTable } from '../store/schema';
import { CONSULTATION_FIELDS } from '../tables/generalConsultationService';
import { PEDIATRIC_TEXT_FIELDS } from '../tables/pediatricConsultationService';

export type { ConsultationValue, PediatricValue, VaccineGiven } from '../store/detailRows';

/** A consultation's findings as read back: every field a text. */
export type ConsultationFindings = { [K in keyof ConsultationValue]-?: string };

export type PediatricFindings = { [K in Exclude<keyof PediatricValue, 'vaccinesGiven'>]-?: string } & {
  vaccinesGiven: VaccineGiven[];
};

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
  table: DetailTable,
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
