// The upgrade chain: documents written by earlier releases are brought to the current format
// version step by step, on the document alone, before any row is read. A step never alters its
// input: it returns a new `data` holding every member of the old one, with the members it names
// added or replaced (and rows it changes copied). Throughout, a member is absent when it is
// missing or null.
import {
  BACKUP_VERSION,
  type BackupData,
  type BackupFile,
  type BackupRow,
  BackupTooNewError,
  BackupTooOldError,
  getBackupVersion,
  isOlderThanChain,
  isRecord,
} from './format';
import { CONSULTATION_FIELDS } from '../tables/generalConsultationService';

export interface BackupMigration {
  from: string;
  to: string;
  migrate(data: BackupData): BackupData;
}

function absent(value: unknown): value is null | undefined {
  return value === null || value === undefined;
}

/** The member's rows: an empty list when absent; a failure when it is not a list of objects. */
function rowsOf(data: BackupData, member: string): BackupRow[] {
  const value = data[member];
  if (absent(value)) return [];
  if (!Array.isArray(value)) throw new Error(`Backup member "${member}" is not a list of rows`);
  for (const row of value) {
    if (!isRecord(row)) throw new Error(`Backup member "${member}" holds an entry that is not a row`);
  }
  return value as BackupRow[];
}

function orNull(value: unknown): unknown {
  return absent(value) ? null : value;
}

function withEmptyList(member: string): (data: BackupData) => BackupData {
  return (data) => (absent(data[member]) ? { ...data, [member]: [] } : { ...data });
}

function addParentName(data: BackupData): BackupData {
  if (!Array.isArray(data.patients)) throw new Error('Backup member "patients" is missing or not a list');
  const patients = rowsOf(data, 'patients').map((row) => ({ ...row, parent_name: orNull(row.parent_name) }));
  return { ...data, patients };
}

function renameVisitTimes(data: BackupData): BackupData {
  const sessions = rowsOf(data, 'sessions').map((row) => {
    const { checked_in_at: checkedInAt, checked_out_at: checkedOutAt, ...rest } = row;
    const status = row.status === 'checked_in' || row.status === 'checked_out' ? 'active' : row.status;
    return {
      ...rest,
      started_at: orNull(row.started_at ?? checkedInAt),
      ended_at: orNull(row.ended_at ?? checkedOutAt),
      ...('status' in row ? { status } : {}),
    };
  });
  return { ...data, sessions };
}

/** Form data as the detail split reads it: an object as it is, the text of a JSON object parsed,
 *  anything else an empty object. */
function readFormData(value: unknown): Record<string, unknown> {
  if (isRecord(value)) return value;
  if (typeof value !== 'string') return {};
  try {
    const parsed: unknown = JSON.parse(value);
    return isRecord(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

// A consultation's form members, by the column each fills.
const CONSULTATION_FORM_FIELDS: ReadonlyArray<[string, string]> = CONSULTATION_FIELDS.map(([field, column]) => [column, field]);

const PEDIATRIC_FORM_FIELDS: ReadonlyArray<[string, string]> = [
  ['weight_kg', 'weightKg'],
  ['length_cm', 'lengthCm'],
  ['head_circumference_cm', 'headCircumferenceCm'],
  ['temperature', 'temperature'],
  ['feeding', 'feeding'],
  ['milestones', 'milestones'],
  ['notes', 'notes'],
];

function fromForm(form: Record<string, unknown>, fields: ReadonlyArray<[string, string]>): BackupRow {
  const row: BackupRow = {};
  for (const [column, key] of fields) row[column] = orNull(form[key]);
  return row;
}

/** Each visit service's form data becomes a row of its detail table, numbered from 1 per table. */
function splitServiceDetails(data: BackupData): BackupData {
  const general: BackupRow[] = [];
  const consultation: BackupRow[] = [];
  const pediatric: BackupRow[] = [];
  for (const service of rowsOf(data, 'session_services')) {
    const common = {
      session_service_id: orNull(service.id),
      session_id: orNull(service.session_id),
      service_id: orNull(service.service_id),
      created_at: orNull(service.created_at),
      updated_at: orNull(service.updated_at),
    };
    if (service.kind === 'consultation') {
      const form = readFormData(service.form_data);
      consultation.push({ id: consultation.length + 1, ...common, ...fromForm(form, CONSULTATION_FORM_FIELDS) });
    } else if (service.kind === 'pediatric') {
      const form = readFormData(service.form_data);
      pediatric.push({
        id: pediatric.length + 1,
        ...common,
        ...fromForm(form, PEDIATRIC_FORM_FIELDS),
        vaccines_given: absent(form.vaccinesGiven) ? '[]' : JSON.stringify(form.vaccinesGiven),
      });
    } else if (!absent(service.notes) && service.notes !== '') {
      general.push({ id: general.length + 1, ...common, notes: service.notes });
    }
  }
  return {
    ...data,
    general_service: general,
    general_consultation_service: consultation,
    pediatric_consultation_service: pediatric,
  };
}

/** The legacy parent name of a patient without any guardian row becomes its primary guardian. */
function guardiansFromParentNames(data: BackupData): BackupData {
  const patients = rowsOf(data, 'patients');
  const existing = rowsOf(data, 'patient_guardians');
  const guarded = new Set(existing.map((row) => row.patient_id));
  let nextId = existing.reduce((max, row) => Math.max(max, Number(row.id ?? 0) || 0), 0) + 1;
  const guardians = [...existing];
  for (const patient of patients) {
    const name = patient.parent_name;
    if (absent(name) || String(name).trim() === '' || guarded.has(patient.id)) continue;
    guardians.push({
      id: nextId,
      patient_id: orNull(patient.id),
      name,
      relationship: 'guardian',
      phone: null,
      email: null,
      address: null,
      notes: null,
      is_primary: 1,
      sort_order: 0,
      deleted_at: null,
      created_at: orNull(patient.created_at),
      updated_at: orNull(patient.updated_at),
    });
    nextId += 1;
  }
  return { ...data, patient_guardians: guardians };
}

export const BACKUP_MIGRATIONS: readonly BackupMigration[] = [
  { from: '3.0', to: '3.1', migrate: addParentName },
  { from: '3.1', to: '3.2', migrate: renameVisitTimes },
  { from: '3.2', to: '3.3', migrate: withEmptyList('pediatric_growth_measurements') },
  { from: '3.3', to: '3.4', migrate: withEmptyList('pediatric_vaccinations') },
  { from: '3.4', to: '3.5', migrate: withEmptyList('pediatric_vaccine_schedule') },
  { from: '3.5', to: '4.0', migrate: splitServiceDetails },
  { from: '4.0', to: '5.0', migrate: guardiansFromParentNames },
];

/** The document at the current version; a document already there is returned as it is. Fails
 *  with `BackupTooNewError` (or `BackupTooOldError` for a version before the chain) when no step
 *  starts from a version on the way, and with a step's failure for a member of the wrong shape.
 *  The input is never changed. */
export function migrateBackup(document: BackupFile): BackupFile {
  let version = getBackupVersion(document);
  if (version === BACKUP_VERSION) return document;
  if (!isRecord(document.data)) throw new Error('The backup has no "data" object');
  let data: BackupData = document.data as BackupData;
  while (version !== BACKUP_VERSION) {
    const step = BACKUP_MIGRATIONS.find((candidate) => candidate.from === version);
    if (!step) throw isOlderThanChain(version) ? new BackupTooOldError(version) : new BackupTooNewError(version);
    data = step.migrate(data);
    version = step.to;
  }
  return { ...document, version: BACKUP_VERSION, data };
}
