// The Google section's operations, one per control. Each busy flag disables only its own buttons;
// every failure is told in the host's message box, with the error on the console.
import { exportAllData, nowIso, setSetting } from '../data';
import { googleModule } from '../online/googleModule';
import { LAST_BACKUP } from '../online/googleSettings';
import { tellWriteFailed } from '../widgets/tellUser';
import type { SettingsScreenState, SettingsStateChange } from './settingsState';
import { showThenStore } from './showThenStore';

type SetState = (change: SettingsStateChange) => void;

async function signIn(busy: 'connecting' | 'granting', setState: SetState): Promise<void> {
  setState({ [busy]: true });
  try {
    setState({ account: await googleModule.googleLogin() });
  } catch (error) {
    tellWriteFailed('settings: Google sign-in', 'settings.google.connectFailed', error);
  } finally {
    setState({ [busy]: false });
  }
}

export const connectGoogle = (setState: SetState) => signIn('connecting', setState);

/** The same sign-in again: the scopes granted now replace the account's. */
export const grantGoogleAccess = (setState: SetState) => signIn('granting', setState);

/** Forgets the account's tokens; the switches and the last backup time stay as they are. */
export async function disconnectGoogle(setState: SetState): Promise<void> {
  setState({ disconnecting: true });
  try {
    await googleModule.googleLogout();
    setState({ account: null });
  } catch (error) {
    tellWriteFailed('settings: Google sign-out', 'settings.google.disconnectFailed', error);
  } finally {
    setState({ disconnecting: false });
  }
}

/** The switches and the frequency show their new value at once; one that could not be stored is
 *  told and shown again as it is stored. */
function googleOption<K extends 'calendarSync' | 'driveBackup' | 'backupFrequencyDays'>(
  name: string,
  field: K,
  store: (value: SettingsScreenState[K]) => Promise<void>,
  setState: SetState,
) {
  return { name, show: (shown: SettingsScreenState[K]) => setState({ [field]: shown }), store };
}

export function toggleCalendarSync(on: boolean, previous: boolean, setState: SetState): Promise<void> {
  return showThenStore(googleOption('calendar switch', 'calendarSync', googleModule.setCalendarSyncEnabled, setState), on, previous);
}

export function toggleDriveBackup(on: boolean, previous: boolean, setState: SetState): Promise<void> {
  return showThenStore(googleOption('Drive switch', 'driveBackup', googleModule.setDriveBackupEnabled, setState), on, previous);
}

export function selectBackupFrequency(days: number, previous: number, setState: SetState): Promise<void> {
  return showThenStore(googleOption('backup frequency', 'backupFrequencyDays', googleModule.setDriveBackupFrequencyDays, setState), days, previous);
}

/** Uploads the whole data set now; only a successful upload is stamped, which also postpones the
 *  next scheduled backup. */
export async function backupNow(setState: SetState): Promise<void> {
  setState({ backingUp: true });
  try {
    const backup = await exportAllData();
    await googleModule.uploadDriveBackup(JSON.stringify(backup));
    const at = nowIso();
    await setSetting(LAST_BACKUP, at);
    setState({ lastBackupAt: at });
  } catch (error) {
    tellWriteFailed('settings: Drive backup', 'settings.google.backupNowFailed', error);
  } finally {
    setState({ backingUp: false });
  }
}
