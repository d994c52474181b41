// The upgrade chain: documents written by earlier releases are brought to the current format
// version step by step, on the document alone, before any row is read. A step never alters its
// input: it returns a new `data` holding every member of the old one, with the members it names
// added or replaced (and rows it changes copied). Throughout, a member is absent when it is
// missing or null.
//
// Every step works row by row, so that a file read in pieces is upgraded as it is read (see
// streamedCheck.ts): the row changes (`withParentName`, `withVisitTimesRenamed`), the detail rows
// a visit service's form data becomes (`ServiceDetailSplit`) and the guardian a patient's parent
// name becomes (`GuardiansFromParents`) are the same functions the steps on a whole document use.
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

/** A 3.0 patient: the parent name, null where it has none. */
export function withParentName(row: BackupRow): BackupRow {
  return { ...row, parent_name: orNull(row.parent_name) };
}

function addParentName(data: BackupData): BackupData {
  if (!Array.isArray(data.patients)) throw new Error('Backup member "patients" is missing or not a list');
  return { ...data, patients: rowsOf(data, 'patients').map(withParentName) };
}

/** A visit of 3.1 and before: check-in and check-out times become start and end, and a visit
 *  checked in or out is active. */
export function withVisitTimesRenamed(row: BackupRow): BackupRow {
  const { checked_in_at: checkedInAt, checked_out_at: checkedOutAt, ...rest } = row;
  const status = row.status === 'checked_in' || row.status === 'checked_out' ? 'active' : row.status;
  return {
    ...rest,
    started_at: orNull(row.started_at ?? checkedInAt),
    ended_at: orNull(row.ended_at ?? checkedOutAt),
    ...('status' in row ? { status } : {}),
  };
}

function renameVisitTimes(data: BackupData): BackupData {
  return { ...data, sessions: rowsOf(data, 'sessions').map(withVisitTimesRenamed) };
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

/** The detail tables a visit service's form data fills, in the order they are imported. */
export const DETAIL_TABLES = ['general_service', 'general_consultation_service', 'pediatric_consultation_service'] as const;

export type DetailTable = (typeof DETAIL_TABLES)[number];

/** Visit services of 3.5 and before, taken in the file's order: each one's form data becomes a
 *  row of its detail table, numbered from 1 per table. */
export class ServiceDetailSplit {
  private readonly counts: Record<DetailTable, number> = {
    general_service: 0,
    general_consultation_service: 0,
    pediatric_consultation_service: 0,
  };

  /** The detail row of the next visit service, or null when it has none. */
  detailOf(service: BackupRow): { table: DetailTable; row: BackupRow } | null {
    const common = {
      session_service_id: orNull(service.id),
      session_id: orNull(service.session_id),
      service_id: orNull(service.service_id),
      created_at: orNull(service.created_at),
      updated_at: orNull(service.updated_at),
    };
    if (service.kind === 'consultation') {
      const form = readFormData(service.form_data);
      return this.numbered('general_consultation_service', { ...common, ...fromForm(form, CONSULTATION_FORM_FIELDS) });
    }
    if (service.kind === 'pediatric') {
      const form = readFormData(service.form_data);
      return this.numbered('pediatric_consultation_service', {
        ...common,
        ...fromForm(form, PEDIATRIC_FORM_FIELDS),
        vaccines_given: absent(form.vaccinesGiven) ? '[]' : JSON.stringify(form.vaccinesGiven),
      });
    }
    if (!absent(service.notes) && service.notes !== '') return this.numbered('general_service', { ...common, notes: service.notes });
    return null;
  }

  private numbered(table: DetailTable, row: BackupRow): { table: DetailTable; row: BackupRow } {
    this.counts[table] += 1;
    return { table, row: { id: this.counts[table], ...row } };
  }
}

function splitServiceDetails(data: BackupData): BackupData {
  const details: Record<DetailTable, BackupRow[]> = {
    general_service: [],
    general_consultation_service: [],
    pediatric_consultation_service: [],
  };
  const split = new ServiceDetailSplit();
  for (const service of rowsOf(data, 'session_services')) {
    const detail = split.detailOf(service);
    if (detail) details[detail.table].push(detail.row);
  }
  return { ...data, ...details };
}

/** The guardians of 4.0 and before: the legacy parent name of a patient without any guardian row
 *  becomes its primary guardian, numbered after the file's own guardians. The file's guardians
 *  are taken first (`existing`), then the patients in the file's order. */
export class GuardiansFromParents {
  private readonly guarded = new Set<unknown>();
  private nextId = 1;

  existing(row: BackupRow): void {
    this.guarded.add(row.patient_id);
    this.nextId = Math.max(this.nextId, (Number(row.id ?? 0) || 0) + 1);
  }

  /** The guardian the next patient brings, or null. */
  guardianOf(patient: BackupRow): BackupRow | null {
    const name = patient.parent_name;
    if (absent(name) || String(name).trim() === '' || this.guarded.has(patient.id)) return null;
    const id = this.nextId;
    this.nextId += 1;
    return {
      id,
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
    };
  }
}

function guardiansFromParentNames(data: BackupData): BackupData {
  const patients = rowsOf(data, 'patients');
  const existing = rowsOf(data, 'patient_guardians');
  const derived = new GuardiansFromParents();
  for (const row of existing) derived.existing(row);
  const guardians = [...existing];
  for (const patient of patients) {
    const guardian = derived.guardianOf(patient);
    if (guardian) guardians.push(guardian);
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
  const steps = upgradeSteps(getBackupVersion(document));
  if (steps.length === 0) return document;
  if (!isRecord(document.data)) throw new Error('The backup has no "data" object');
  let data: BackupData = document.data as BackupData;
  for (const step of steps) data = step.migrate(data);
  return { ...document, version: BACKUP_VERSION, data };
}

/** The steps from `version` to the current one, in order: none for the current version. Fails
 *  with `BackupTooNewError` (or `BackupTooOldError` for a version before the chain) when no step
 *  starts from a version on the way. */
export function upgradeSteps(version: string): BackupMigration[] {
  const steps: BackupMigration[] = [];
  for (let at = version; at !== BACKUP_VERSION; ) {
    const step = BACKUP_MIGRATIONS.find((candidate) => candidate.from === at);
    if (!step) throw isOlderThanChain(at) ? new BackupTooOldError(at) : new BackupTooNewError(at);
    steps.push(step);
    at = step.to;
  }
  return steps;
}

/** What the steps from a version do to each member, for a file upgraded row by row: which rows
 *  change, which members are made from others, and which members must be lists of rows (a step
 *  that reads a member fails on one that is not). */
export interface RowUpgrade {
  /** 3.0: `patients` must be a list, even an empty one. */
  patientsRequired: boolean;
  parentName: boolean;
  visitTimes: boolean;
  /** Before 4.0: the detail tables are made from the visit services, the file's own are unread. */
  detailSplit: boolean;
  /** Before 5.0: guardians are added from the patients' parent names. */
  guardiansFromParents: boolean;
  /** The members the steps read as lists of rows. */
  readMembers: ReadonlySet<string>;
}

export function rowUpgradeOf(steps: readonly BackupMigration[]): RowUpgrade {
  const has = (migrate: BackupMigration['migrate']) => steps.some((step) => step.migrate === migrate);
  const upgrade: RowUpgrade = {
    patientsRequired: has(addParentName),
    parentName: has(addParentName),
    visitTimes: has(renameVisitTimes),
    detailSplit: has(splitServiceDetails),
    guardiansFromParents: has(guardiansFromParentNames),
    readMembers: new Set(),
  };
  const read = upgrade.readMembers as Set<string>;
  if (upgrade.parentName || upgrade.guardiansFromParents) read.add('patients');
  if (upgrade.visitTimes) read.add('sessions');
  if (upgrade.detailSplit) read.add('session_services');
  if (upgrade.guardiansFromParents) read.add('patient_guardians');
  return upgrade;
}
