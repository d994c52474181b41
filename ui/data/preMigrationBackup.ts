// Before the database is opened, the host copies the file aside when the application version
// changed since the last start. A failure there is logged and never stops the start.
import { invoke } from '../host';
import { APP_VERSION } from './appVersion';

export async function runPreMigrationBackup(): Promise<void> {
  try {
    await invoke('backup_database_before_migration', { appVersion: APP_VERSION });
  } catch (error) {
    console.warn('Pre-migration backup failed (continuing without it):', error);
  }
}
