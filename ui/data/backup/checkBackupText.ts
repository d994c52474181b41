// The checks a backup file the user chose passes before anything is written: JSON, this
// application's tag with a `data` object, a format version the upgrade chain reads, and rows whose
// values are of their columns' kinds. A file that passes is handed on already upgraded, with the
// version it had before, and the import does not upgrade or check it again; one that fails names
// the settings screen's message for it, and the console says why.
import {
  BACKUP_APP_TAG,
  type BackupFile,
  BackupTooNewError,
  BackupTooOldError,
  getBackupVersion,
  InvalidBackupError,
  isRecord,
  isVersionNumber,
  type UnstorableValue,
} from './format';
import { checkBackupRows } from './rowKinds';
import { migrateBackup } from './upgrade';

/** The translation keys of the settings screen's messages for a refused file. */
export type BackupCheckMessage =
  | 'settings.data.parseError'
  | 'settings.data.invalidFile'
  | 'settings.data.fileTooNew'
  | 'settings.data.numberNotStorable'
  | 'settings.data.valueTooDeep';

/** Why a file was refused: the settings screen's message, and the values it names. */
export interface BackupRefusal {
  ok: false;
  message: BackupCheckMessage;
  values?: Record<string, string>;
}

export type BackupCheck = { ok: true; backup: BackupFile; version: string } | BackupRefusal;

const UNSTORABLE_MESSAGES: Record<UnstorableValue['problem'], BackupCheckMessage> = {
  number: 'settings.data.numberNotStorable',
  depth: 'settings.data.valueTooDeep',
};

/** A file refused for its rows: a value the store cannot keep is named to the user (table, row
 *  and field), any other fault of a row only in the console. */
export function refusedRows(error: unknown): BackupRefusal {
  console.error('[settings] the backup file was refused:', error instanceof Error ? error.message : error);
  const value = error instanceof InvalidBackupError ? error.unstorable : undefined;
  if (value === undefined) return { ok: false, message: 'settings.data.invalidFile' };
  return {
    ok: false,
    message: UNSTORABLE_MESSAGES[value.problem],
    values: { table: value.table, row: String(value.row), field: value.field },
  };
}

/** A version number without an upgrade step ("4.5", "6.0", "10.0") comes from a release this one
 *  does not know, so the user is told to update; a version before the chain, or one that is no
 *  version number at all ("abc"), is no file of ours. */
export function upgradeFailure(error: unknown): BackupCheckMessage {
  if (error instanceof BackupTooOldError) return 'settings.data.invalidFile';
  if (error instanceof BackupTooNewError) {
    return isVersionNumber(error.fileVersion) ? 'settings.data.fileTooNew' : 'settings.data.invalidFile';
  }
  return 'settings.data.parseError';
}

export function checkBackupText(text: string): BackupCheck {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { ok: false, message: 'settings.data.parseError' };
  }
  if (!isRecord(parsed) || parsed.app !== BACKUP_APP_TAG || !isRecord(parsed.data)) {
    return { ok: false, message: 'settings.data.invalidFile' };
  }
  const file = parsed as BackupFile;
  const version = getBackupVersion(file);
  let backup: BackupFile;
  try {
    backup = migrateBackup(file);
  } catch (error) {
    console.error('[settings] the backup file could not be upgraded:', error);
    return { ok: false, message: upgradeFailure(error) };
  }
  try {
    checkBackupRows(backup.data);
  } catch (error) {
    return refusedRows(error);
  }
  checked.add(backup);
  return { ok: true, backup, version };
}

/** The documents this window's check handed on, as they were handed on. */
const checked = new WeakSet<BackupFile>();

/** True for a document the check handed on: upgraded, with every row checked. */
export function passedTheCheck(backup: BackupFile): boolean {
  return checked.has(backup);
}
