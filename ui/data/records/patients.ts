// The patient register. A patient's demographic columns are the fold of its events: registering
// appends "patient.created", every change "patient.demographics_updated", and the row is then
// rewritten from the log. A soft delete writes the row directly and appends nothing.
import { recordActivity } from './activities';
import type { SqlValue } from '../store/connection';
import { execute, initDatabase, select } from '../store/db';
import { getDeviceId } from '../store/device';
import { syncIdForEdit } from './entitySyncId';
import { pickedOrAll, pickedOrAllCount, searchIndexQuery, searchIndexServes } from '../store/patientSearchIndex';
import { keptPatientFields, rebuildProjectionForEntity } from './projections';
import type { PatientRow } from '../tables/rows';
import { getSetting } from './settings';
import { oneLineText } from '../../typedText/cleanText';
import { nowIso } from '../common/time';
import { newUuid } from '../common/uuid';
import { type TextStart, textStartColumns, textStartOf } from './textStart';
import { runWriteHook } from './writeHook';

export type { PatientRow } from '../tables/rows';

/** A patient as registered; the registration screen passes all twelve fields, an empty text
 *  for each one left empty. */
export interface PatientInput {
  firstName: string;
  lastName: string;
  personalNumber: string;
  dateOfBirth: string;
  gender: string;
  email?: string | null;
  phone: string;
  city: string;
  bloodType?: string | null;
  allergies?: string | null;
  medicalHistory?: string | null;
  parentName?: string | null;
}

export type PatientChanges = Partial<{ [K in keyof PatientInput]: PatientInput[K] | null }> & Record<string, unknown>;

export interface Patient {
  id: number;
  firstName: string;
  lastName: string;
  personalNumber: string;
  dateOfBirth: string;
  gender: string;
  email: string | null;
  phone: string;
  city: string;
  bloodType: string | null;
  allergies: string | null;
  medicalHistory: string | null;
  parentName: string | null;
  /** The database's UTC stamp, YYYY-MM-DD HH:MM:SS. */
  createdAt: string;
}

export interface PatientSearchHit {
  id: number;
  firstName: string;
  lastName: string;
  phone: string;
  personalNumber: string;
}

export const PLACEHOLDER_PREFIX = 'NOID';

/** An optional text: empty or missing is stored as null by the insert (the projection that follows
 *  writes back what was passed). */
function optional(value: string | null | undefined): SqlValue {
  return value === undefined || value === null || value === '' ? null : value;
}

function required(value: string | null | undefined): SqlValue {
  return value === undefined ? null : value;
}

export async function addPatient(typed: PatientInput): Promise<number> {
  await initDatabase(); // the device id is known once the set-up has run
  // The row and the event hold the texts as their fields keep them, whoever the caller is.
  const input = keptPatientFields(typed);
  const syncId = newUuid();
  const inserted = await execute(
    `INSERT INTO patients
       (first_name, last_name, personal_number, date_of_birth, gender, email, phone, city,
        blood_type, allergies, medical_history, parent_name, sync_id, device_id, needs_sync)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, 1)`,
    [
      required(input.firstName),
      required(input.lastName),
      required(input.personalNumber),
      required(input.dateOfBirth),
      required(input.gender),
      optional(input.email),
      required(input.phone),
      required(input.city),
      optional(input.bloodType),
      optional(input.allergies),
      optional(input.medicalHistory),
      optional(input.parentName),
      syncId,
      getDeviceId(),
    ],
  );
  await recordActivity({ entityType: 'patient', entitySyncId: syncId, eventType: 'patient.created', payload: input });
  await rebuildProjectionForEntity('patient', syncId);
  runWriteHook();
  return inserted.lastInsertId || 0;
}

/** Logs the changes (any subset of the patient fields, as passed) and rewrites the patient from
 *  its events. A field given as null keeps the stored value of a required column and clears an
 *  optional one. */
/** A number that another patient holds is refused before the change's event is appended: the
 *  column is unique, so such an event could never be folded into the row, and every later rebuild
 *  of the log (the last step of a restore among them) would fail on it. The refusal carries the
 *  database's own wording, which the screens look for to tell a duplicate apart. */
async function refuseTakenPersonalNumber(id: number, personalNumber: string): Promise<void> {
  const holders = await select<{ id: number }>(
    'SELECT id FROM patients WHERE personal_number = $1 AND id <> $2 LIMIT 1',
    [personalNumber, id],
  );
  if (holders.length > 0) throw 'UNIQUE constraint failed: patients.personal_number';
}

export async function updatePatient(id: number, typed: PatientChanges): Promise<void> {
  const changes = keptPatientFields(typed);
  const syncId = await syncIdForEdit('patients', id);
  if (syncId === null) return;
  if (typeof changes.personalNumber === 'string') await refuseTakenPersonalNumber(id, changes.personalNumber);
  await recordActivity({
    entityType: 'patient',
    entitySyncId: syncId,
    eventType: 'patient.demographics_updated',
    payload: changes,
  });
  await rebuildProjectionForEntity('patient', syncId);
  await execute('UPDATE patients SET updated_at = CURRENT_TIMESTAMP, needs_sync = 1 WHERE id = $1', [id]);
  runWriteHook();
}

export async function deletePatient(id: number): Promise<void> {
  await execute('UPDATE patients SET deleted_at = $1, updated_at = $1, needs_sync = 1 WHERE id = $2', [nowIso(), id]);
  runWriteHook();
}

/** The statement behind `getPatientById` (the patient record's benchmark runs it on its own). */
export function patientByIdStatement(id: number): Statement {
  return {
    query: `SELECT id, first_name AS firstName, last_name AS lastName, personal_number AS personalNumber,
            date_of_birth AS dateOfBirth, gender, email, phone, city, blood_type AS bloodType,
            allergies, medical_history AS medicalHistory, parent_name AS parentName, created_at AS createdAt
       FROM patients WHERE id = $1 AND deleted_at IS NULL`,
    values: [id],
  };
}

export async function getPatientById(id: number): Promise<Patient | null> {
  const { query, values } = patientByIdStatement(id);
  const rows = await select<Patient>(query, values);
  return rows[0] ?? null;
}

/** The fields of a patient that run to several lines and may grow long. */
export type PatientLongField = 'allergies' | 'medicalHistory';

/** A patient as the patient record shows it: every field whole but the long ones, of which it
 *  holds the start (the whole record, for an editor or a document, is `getPatientById`'s). */
export type PatientOverview = Omit<Patient, PatientLongField> & Record<PatientLongField, TextStart | null>;

type StoredOverview = Omit<Patient, PatientLongField> & {
  allergies: string | null;
  allergiesMore: number | null;
  medicalHistory: string | null;
  medicalHistoryMore: number | null;
};

/** The statement behind `getPatientOverview` (the patient record's benchmark runs it on its own). */
export function patientOverviewStatement(id: number): Statement {
  return {
    query: `SELECT id, first_name AS firstName, last_name AS lastName, personal_number AS personalNumber,
            date_of_birth AS dateOfBirth, gender, email, phone, city, blood_type AS bloodType,
            ${textStartColumns('allergies', 'allergies')}, ${textStartColumns('medical_history', 'medicalHistory')},
            parent_name AS parentName, created_at AS createdAt
       FROM patients WHERE id = $1 AND deleted_at IS NULL`,
    values: [id],
  };
}

/** The live patient with that row id, its long texts cut to their start; null when there is none. */
export async function getPatientOverview(id: number): Promise<PatientOverview | null> {
  const { query, values } = patientOverviewStatement(id);
  const rows = await select<StoredOverview>(query, values);
  if (rows.length === 0) return null;
  const { allergies, allergiesMore, medicalHistory, medicalHistoryMore, ...rest } = rows[0];
  return { ...rest, allergies: textStartOf(allergies, allergiesMore), medicalHistory: textStartOf(medicalHistory, medicalHistoryMore) };
}

export async function getAllPatients(): Promise<PatientRow[]> {
  return select<PatientRow>('SELECT * FROM patients WHERE deleted_at IS NULL ORDER BY julianday(created_at) DESC');
}

/** True when a match of `%text%` against "first last" or "last first" lies within one of the two
 *  names: the text has no space for the joining space, and no wildcard that could stand for it. */
function staysWithinOneName(text: string): boolean {
  return !/[ %_]/.test(text);
}

/** The name tests under LIKE $1: the two joined names, which a name that contains the text makes
 *  contain it too (the pattern is open at both ends), or for a text that cannot reach across the
 *  joining space the single names, which answer the same without building the joined text. */
function nameMatch(text: string): string {
  return staysWithinOneName(text)
    ? 'first_name LIKE $1 OR last_name LIKE $1'
    : `first_name || ' ' || last_name LIKE $1 OR last_name || ' ' || first_name LIKE $1`;
}

/** The list filter: live patients, and when the trimmed search is not empty, those whose first
 *  name, last name, both names in either order, personal number, phone or city contain it under
 *  LIKE. */
function listFilter(search: string | null | undefined): { where: string; values: SqlValue[]; text: string } {
  // A search is typed into a one-line field: what such a field does not keep matches nothing.
  const text = typeof search === 'string' ? oneLineText(search).trim() : '';
  if (text === '') return { where: 'deleted_at IS NULL', values: [], text };
  return {
    where: `deleted_at IS NULL AND (${nameMatch(text)} OR personal_number LIKE $1 OR phone LIKE $1 OR city LIKE $1)`,
    values: [`%${text}%`],
    text,
  };
}

export interface Statement {
  query: string;
  values: SqlValue[];
}

/** The list's order, as its index holds it: the latest change compared as the instant it
 *  denotes, whichever stored form it has, then the creation stamp (always the database's own form)
 *  as text, then the index's further columns and the row id, which settle rows alike in both. */
const LIST_ORDER = 'changed DESC, created DESC, first_name, last_name, personal_number, phone, city, patients.id';

/** The quick search's order, as its index holds it. */
const QUICK_ORDER = 'first_name, last_name, phone, personal_number, patients.id';

/** The ids of one page of the rows of `where` in the list's order: read along the list's index,
 *  or, for a text the search index finds few times, from the rows that index picks for the query
 *  in the parameter `query`. */
function listPageIds(where: string, text: string, limit: string, offset: string, query: string): string {
  const rows = (from: string, rowLimit: string) =>
    `SELECT patients.id AS id, julianday(updated_at) AS changed, created_at AS created FROM ${from}
      WHERE ${where} ORDER BY ${LIST_ORDER} LIMIT ${rowLimit} OFFSET ${offset}`;
  return searchIndexServes(text) ? pickedOrAll(rows, limit, query) : rows('patients', limit);
}

/** The search index's query as the last value of a statement, when the index serves the text. */
function withIndexQuery(text: string, values: SqlValue[]): SqlValue[] {
  return searchIndexServes(text) ? [...values, searchIndexQuery(text)] : values;
}

/** The statement behind `getPatientsPage` (the benchmark runs it on the C API too). The page is
 *  picked by sorting only row ids with their keys, then the whole rows of that page are read. */
export function patientsPageStatement(page: number, pageSize: number, search?: string | null): Statement {
  const { where, values, text } = listFilter(search);
  const n = values.length;
  return {
    query: `SELECT p.* FROM (${listPageIds(where, text, `$${n + 1}`, `$${n + 2}`, `$${n + 3}`)}) AS chosen
              JOIN patients p ON p.id = chosen.id
             ORDER BY chosen.changed DESC, chosen.created DESC`,
    values: withIndexQuery(text, [...values, pageSize, page * pageSize]),
  };
}

/** The statement behind `searchPatients`. Like the list filter it tests the single names where
 *  the joined ones would answer the same. The quick-search index holds the live patients in the
 *  order asked for with every column tested, so the search reads index entries in that order and
 *  stops at the tenth match, never a whole row but the ten it answers; a text the search index
 *  finds few times is tested on the rows that index picks instead. */
export function searchPatientsStatement(typed: string): Statement {
  const text = oneLineText(typed);
  const rows = (from: string, limit: string) =>
    `SELECT patients.id AS id, first_name AS firstName, last_name AS lastName, phone, personal_number AS personalNumber
       FROM ${from}
      WHERE deleted_at IS NULL AND (${nameMatch(text)} OR phone LIKE $1 OR personal_number LIKE $1)
      ORDER BY ${QUICK_ORDER} LIMIT ${limit}`;
  return {
    query: searchIndexServes(text) ? pickedOrAll(rows, '10', '$2') : rows('patients', '10'),
    values: withIndexQuery(text, [`%${text}%`]),
  };
}

/** The statement behind `getPatientsCount` (the patient list's benchmark runs it on its own). */
export function patientsCountStatement(search?: string | null): Statement {
  const { where, values, text } = listFilter(search);
  const count = (from: string) => `SELECT COUNT(*) AS count FROM ${from} WHERE ${where}`;
  return {
    query: searchIndexServes(text) ? pickedOrAllCount(count, `$${values.length + 1}`) : count('patients'),
    values: withIndexQuery(text, values),
  };
}

export async function getPatientsCount(search?: string | null): Promise<number> {
  const { query, values } = patientsCountStatement(search);
  const rows = await select<{ count: number }>(query, values);
  return Number(rows[0]?.count ?? 0);
}

export async function getPatientsPage(page: number, pageSize: number, search?: string | null): Promise<PatientRow[]> {
  const { query, values } = patientsPageStatement(page, pageSize, search);
  return select<PatientRow>(query, values);
}

export async function getPatientByPersonalNumber(personalNumber: string): Promise<PatientRow | null> {
  const rows = await select<PatientRow>(
    'SELECT * FROM patients WHERE personal_number = $1 AND deleted_at IS NULL',
    [personalNumber],
  );
  return rows[0] ?? null;
}

export async function getPatientByPhone(phone: string): Promise<PatientSearchHit | null> {
  const rows = await select<PatientSearchHit>(
    `SELECT id, first_name AS firstName, last_name AS lastName, phone, personal_number AS personalNumber
       FROM patients WHERE phone = $1 AND deleted_at IS NULL LIMIT 1`,
    [phone],
  );
  return rows[0] ?? null;
}

/** The booking dialog's quick search: at most ten live patients whose names (either order),
 *  phone or personal number contain the text as passed; the city is not searched. */
export async function searchPatients(text: string): Promise<PatientSearchHit[]> {
  const { query, values } = searchPatientsStatement(text);
  return select<PatientSearchHit>(query, values);
}

const OLD_PLACEHOLDER = /^000000\d{4}$/;

export function isPlaceholderPersonalNumber(personalNumber: string | null | undefined): boolean {
  if (typeof personalNumber !== 'string' || personalNumber === '') return false;
  return personalNumber.startsWith(`${PLACEHOLDER_PREFIX}-`) || OLD_PLACEHOLDER.test(personalNumber);
}

async function clinicCode(): Promise<string> {
  const configured = (await getSetting('clinic_id'))?.trim() ?? '';
  if (configured !== '') return configured;
  const fromDevice = getDeviceId().replaceAll('-', '').toUpperCase().slice(0, 6);
  return fromDevice !== '' ? fromDevice : 'LOCAL';
}

/** The next free placeholder number of this installation; it reserves nothing, so a second
 *  registration with the same number is refused as a duplicate and the caller asks again. */
export async function nextPlaceholderPersonalNumber(): Promise<string> {
  const prefix = `${PLACEHOLDER_PREFIX}-${await clinicCode()}-`;
  const rows = await select<{ personal_number: string }>(
    'SELECT personal_number FROM patients WHERE personal_number LIKE $1',
    [`${prefix}%`],
  );
  let max = 0;
  for (const { personal_number } of rows) {
    const digits = /^\d+/.exec(String(personal_number).slice(prefix.length));
    if (digits) max = Math.max(max, Number(digits[0]));
  }
  return `${prefix}${String(max + 1).padStart(4, '0')}`;
}
