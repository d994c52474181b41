// The data store asks the host to copy the database file before a new version opens it, and goes
// on without the copy when that fails. The main window tells the user of such a failure once, when
// its set-up has ended, since the practice then has no copy to go back to.
import { initDatabase, takePreMigrationBackupFailure } from '../data';
import { tellUser } from '../widgets/tellUser';
import { useOnceWhen } from '../widgets/useOnceWhen';

async function preMigrationBackupFailure(): Promise<{ error: unknown } | null> {
  await initDatabase().catch(() => undefined);
  return takePreMigrationBackupFailure();
}

export function usePreMigrationBackupNotice(): void {
  useOnceWhen('start', preMigrationBackupFailure, (failure) => {
    if (failure) tellUser('startup.preMigrationBackupFailed');
  });
}
