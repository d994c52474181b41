// Backups to the practice's Google Drive: the upload of one backup text as a new file named after
// today's UTC date, and the scheduled backup that the main window runs once per start. The data
// store's backup functions are loaded when first used, so loading this module needs no more of the
// data store than its settings and its clock.
import { now, toIsoInstant } from '../data';
import { invoke } from '../host';
import { backgroundWrite, tellWriteFailed } from '../widgets/tellUser';
import { isDriveBackupDue } from './driveBackupDue';
import { googleAccountStatus } from './googleAccount';
import { hasDriveScope } from './googleScopes';
import { getDriveBackupFrequencyDays, getLastDriveBackupAt, isDriveBackupEnabled, setLastDriveBackupAt } from './googleSettings';

/** Uploads the text, as UTF-8, as a new Drive file; answers the file's id or rejects with the
 *  host's text. A second upload on one day makes a second file of the same name. The bytes go as
 *  a typed array, which the bridge carries as bytes: a backup of a large practice as a list of
 *  numbers would cost the page and the host many times its size. */
export async function uploadDriveBackup(jsonText: string): Promise<string> {
  const { backupFileName } = await import('../data');
  return invoke<string>('google_upload_drive_backup', {
    filename: backupFileName(now()),
    jsonBytes: new TextEncoder().encode(jsonText),
  });
}

const scheduledBackup = backgroundWrite('google', 'settings.google.scheduledBackupFailed');

/** A settings read of the check failed: the data store cannot be read, so no backup can be tried
 *  or told of; the start's own notice tells the user what stops the data. */
class SettingsUnreadable {
  constructor(readonly error: unknown) {}
}

async function settingsRead<T>(read: () => Promise<T>): Promise<T> {
  try {
    return await read();
  } catch (error) {
    throw new SettingsUnreadable(error);
  }
}

/** Uploads the whole data set when the Drive backup is on, the account may write to Drive and the
 *  frequency's interval has passed; then stamps the time. Never fails. A failure of the backup
 *  (the account, the export, the upload) is logged, told to the user, and leaves the last time as
 *  it was, so the next start tries again; settings that cannot be read are only logged. */
export async function runDueDriveBackupIfNeeded(): Promise<void> {
  try {
    if (!(await settingsRead(isDriveBackupEnabled))) return;
    if (!hasDriveScope(await googleAccountStatus())) return;
    const last = await settingsRead(getLastDriveBackupAt);
    const days = await settingsRead(getDriveBackupFrequencyDays);
    if (!isDriveBackupDue(last, days, now())) return;
    const { exportAllData } = await import('../data');
    await uploadDriveBackup(JSON.stringify(await exportAllData()));
  } catch (error) {
    if (error instanceof SettingsUnreadable) console.warn('[google] scheduled Drive backup failed:', error.error);
    else scheduledBackup.failed(error);
    return;
  }
  scheduledBackup.succeeded();
  try {
    await setLastDriveBackupAt(toIsoInstant(now()));
  } catch (error) {
    // The backup is on Drive; only its time is missing, so the next start makes another one.
    tellWriteFailed('google', 'settings.google.scheduledBackupTimeNotSaved', error);
  }
}
