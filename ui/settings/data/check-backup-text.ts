// The checks a chosen backup file passes before anything is written: JSON, this application's
// tag with a `data` object, and a format version the upgrade chain reads. A file that passes is
// handed on already upgraded, with the version it had before; one that fails names the message.
import { BACKUP_APP_TAG, BackupTooNewError, BackupTooOldError, getBackupVersion, migrateBackup, type BackupFile } from '../../data';

export type BackupCheckMessage = 'settings.data.parseError' | 'settings.data.invalidFile' | 'settings.data.fileTooNew';

export type BackupCheck = { ok: true; backup: BackupFile; version: string } | { ok: false; message: BackupCheckMessage };

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** The newest format this release reads; a version without a step that lies above it as a
 *  number comes from a later release, any other one ("4.5", "abc") is no file of ours. */
const NEWEST_FORMAT = 5.0;

function upgradeFailure(error: unknown): BackupCheckMessage {
  if (error instanceof BackupTooOldError) return 'settings.data.invalidFile';
  if (error instanceof BackupTooNewError) {
    return Number(error.fileVersion) > NEWEST_FORMAT ? 'settings.data.fileTooNew' : 'settings.data.invalidFile';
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
  if (!isObject(parsed) || parsed.app !== BACKUP_APP_TAG || !isObject(parsed.data)) {
    return { ok: false, message: 'settings.data.invalidFile' };
  }
  const file = parsed as BackupFile;
  const version = getBackupVersion(file);
  try {
    return { ok: true, backup: migrateBackup(file), version };
  } catch (error) {
    console.error('[settings] the backup file could not be upgraded:', error);
    return { ok: false, message: upgradeFailure(error) };
  }
}
