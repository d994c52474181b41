// The backup file: a JSON document holding the stored rows of twelve tables, the practice's way
// back after a lost computer. Export writes it (backupExport.ts), the upgrade chain brings older
// documents to the current version (backupUpgrade.ts) and the import adds its rows to a database
// (backupImport.ts). This module holds what they share: the version, the tag, the table list,
// the document's type, its failures and the reading of a file's text.

/** The current format version. Versions are texts compared for equality only. */
export const BACKUP_VERSION = '5.0';

/** The version of a document that names none. */
export const UNVERSIONED_BACKUP_VERSION = '1.0';

/** The oldest version the upgrade chain starts from. */
export const OLDEST_BACKUP_VERSION = '3.0';

/** The tag that marks a document as a backup of this application. */
export const BACKUP_APP_TAG = 'sanvelora-v2';

/** The members of `data`, in the order they are written. */
export const BACKUP_TABLES = [
  'patients',
  'services',
  'sessions',
  'session_services',
  'activities',
  'text_suggestions',
  'pediatric_vaccinations',
  'pediatric_vaccine_schedule',
  'general_service',
  'general_consultation_service',
  'pediatric_consultation_service',
  'patient_guardians',
] as const;

export type BackupTable = (typeof BACKUP_TABLES)[number];

/** A stored row as the SQL service gives it: column name to number, text or null. */
export type BackupRow = Record<string, unknown>;

/** One array of rows per table; after an upgrade also members no current table reads. */
export type BackupData = Partial<Record<BackupTable, BackupRow[]>> & Record<string, unknown>;

export interface BackupFile {
  version: string;
  appVersion: string;
  exportedAt: string;
  app: string;
  data: BackupData;
  [member: string]: unknown;
}

/** No upgrade step starts from the document's version. */
export class BackupTooNewError extends Error {
  readonly fileVersion: string;

  constructor(fileVersion: string) {
    super(`Backup format version "${fileVersion}" is newer than this app supports (${BACKUP_VERSION}).`);
    this.name = 'BackupTooNewError';
    this.fileVersion = fileVersion;
  }
}

/** The document is older than the oldest version the chain starts from (a version whose first
 *  number is below 3, or none at all). No step starts from it either, but telling the user to
 *  update the app would be wrong, so it has a failure of its own. */
export class BackupTooOldError extends Error {
  readonly fileVersion: string;

  constructor(fileVersion: string) {
    super(
      `Backup format version "${fileVersion}" is older than this app can read (the oldest is ${OLDEST_BACKUP_VERSION}).`,
    );
    this.name = 'BackupTooOldError';
    this.fileVersion = fileVersion;
  }
}

/** A value of a row that the store cannot keep as the file gives it: a number beyond what a
 *  number column holds (1e309 reads as infinity), or a JSON value nested deeper than the store
 *  writes and reads. `row` counts from 1 within its table. */
export interface UnstorableValue {
  table: string;
  row: number;
  field: string;
  problem: 'number' | 'depth';
}

/** The text is not a backup of this application: not JSON (a truncated file, say), not an
 *  object, without the tag or without `data`, or with rows of the wrong shape or with a value the
 *  store cannot keep (`unstorable`). */
export class InvalidBackupError extends Error {
  readonly unstorable?: UnstorableValue;

  constructor(reason: string, unstorable?: UnstorableValue) {
    super(`Invalid backup file: ${reason}`);
    this.name = 'InvalidBackupError';
    this.unstorable = unstorable;
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The document's `version`, or "1.0" when it is missing, null or empty. */
export function getBackupVersion(document: unknown): string {
  const version = isRecord(document) ? document.version : undefined;
  if (version === undefined || version === null || version === '') return UNVERSIONED_BACKUP_VERSION;
  return String(version);
}

/** True for a version written as this format's versions are: numbers joined by points ("5.0",
 *  "10.2"). */
export function isVersionNumber(version: string): boolean {
  return /^\d+(?:\.\d+)*$/.test(version);
}

/** True for a version that lies before the chain: "1.0", "2.3", "0.9" and the like. The first
 *  numbers are compared as numbers, so "10.0" lies after "3.0". */
export function isOlderThanChain(version: string): boolean {
  return isVersionNumber(version) && Number(version.split('.')[0]) < Number(OLDEST_BACKUP_VERSION.split('.')[0]);
}

/** Reads a file's text as a backup document: JSON, an object tagged "sanvelora-v2", with an
 *  object `data`. Fails with `InvalidBackupError` otherwise; the document is not upgraded. */
export function readBackupText(text: string): BackupFile {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    throw new InvalidBackupError(`the text is not JSON (${(error as Error).message})`);
  }
  if (!isRecord(parsed)) throw new InvalidBackupError('the file does not hold a JSON object');
  if (parsed.app !== BACKUP_APP_TAG) throw new InvalidBackupError(`its "app" is not "${BACKUP_APP_TAG}"`);
  if (!isRecord(parsed.data)) throw new InvalidBackupError('it has no "data" object');
  return parsed as BackupFile;
}
