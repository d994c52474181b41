// Before the database is opened, the host copies the file aside when the application version
// changed since the last start. A failure there is logged and never stops the start; it is kept
// until the main window takes it to tell the user, since the practice then has no copy to go
// back to.
import { invoke } from '../../host';
import { APP_VERSION } from '../common/appVersion';

let failure: { error: unknown } | null = null;

export async function runPreMigrationBackup(): Promise<void> {
  try {
    await invoke('backup_database_before_migration', { appVersion: APP_VERSION });
    failure = null;
  } catch (error) {
    console.warn('Pre-migration backup failed (continuing without it):', error);
    failure = { error };
  }
}

/** The failure of this window's latest copy before a version change, given once: null when the
 *  copy succeeded, none was tried yet, or the failure was taken already. */
export function takePreMigrationBackupFailure(): { error: unknown } | null {
  const taken = failure;
  failure = null;
  return taken;
}
