// The data section's operations, one per control. Messages go to the host's message box; the
// errors themselves to the console. An export, import, rebuild or reset that fails is told as a
// failed write. Nothing here guards against another operation running: each busy flag disables
// only its own button.
import {
  type BackupFileCheck,
  type BackupFileReading,
  backupFileName,
  checkBackupFile,
  type ImportProgress,
  importBackupFile,
  rebuildProjections,
  resetDatabase,
  saveBackupFile,
} from '../data';
import { i18n } from '../i18n';
import { awaitDownloadOutcome, type DownloadProblem } from '../shell/api/downloadOutcome';
import { showMessageBox } from '../shell/api/messageBox';
import { atMostEvery } from '../widgets/atMostEvery';
import { tellUser, tellWriteFailed } from '../widgets/tellUser';
import type { SettingsScreenState, SettingsStateChange } from './settingsState';
import { settingsAfterImport } from './settingsAfterImport';

type SetState = (change: SettingsStateChange) => void;

/** The backup's download, named after the UTC date when the export started or when it ended. */
function isBackupDownload(startedAt: number): (suggestedName: string) => boolean {
  return (name) => name === backupFileName(startedAt) || name === backupFileName(Date.now());
}

/** What the user is told when the download folder kept no backup, by what can be done about it. */
const NOT_SAVED_MESSAGES: Record<DownloadProblem, string> = {
  'no-space': 'settings.data.exportNoSpace',
  'not-writable': 'settings.data.exportNotWritable',
  other: 'settings.data.exportNotSaved',
};

/** Shows `key` in the host's message box and resolves once the box is closed. */
async function tellAndWait(key: string, values: Record<string, string>): Promise<void> {
  try {
    await showMessageBox(i18n.t(key, values));
  } catch (error) {
    console.error('[settings] the message could not be shown:', error);
  }
}

/** Exports and waits for the download to end, so that a saved backup can be told from a lost one:
 *  the message names the saved file and its folder, or says why nothing was saved there. The
 *  export lasts until that message is closed, and its button is busy until then: a click while
 *  the message is shown makes no second file. */
export async function exportData(setState: SetState): Promise<void> {
  setState({ exporting: true });
  try {
    const outcome = await awaitDownloadOutcome(() => saveBackupFile(), isBackupDownload(Date.now()));
    if (outcome?.saved) {
      await tellAndWait('settings.data.exportSaved', { file: outcome.file, folder: outcome.folder });
    } else if (outcome) {
      // The message names the folder and the reason, which a plain failed write does not.
      console.error('[settings] the backup could not be saved:', outcome.error);
      await tellAndWait(NOT_SAVED_MESSAGES[outcome.reason], { folder: outcome.folder ?? '—', reason: outcome.error });
    }
  } catch (error) {
    tellWriteFailed('settings: export', 'settings.data.exportFailed', error);
  } finally {
    setState({ exporting: false });
  }
}

/** The backup files the import offers in the file dialog. */
const BACKUP_FILES = { name: 'File', extensions: ['json'] } as const;

/** How long a check runs before its progress is shown: a small file is checked before then, and
 *  the window is not drawn anew twice for it. */
const SHOW_CHECK_AFTER_MS = 300;

/** Reads and checks the file the user chooses; only a file that passes opens the confirmation.
 *  Nothing is written. The reading runs in a worker; from a moment after it starts the import's
 *  block shows how much is read, with a Cancel that stops it at once. The Import button is busy
 *  throughout, and the window answers. */
export async function chooseImportFile(setState: SetState): Promise<void> {
  let reading: BackupFileReading;
  let latest = { read: 0, total: 0 };
  let shown = false;
  let showing: ReturnType<typeof setTimeout> | undefined;
  try {
    const { chooseFile } = await import('./picking/openFileDialog');
    const file = await chooseFile(BACKUP_FILES);
    if (file === null) return;
    latest = { read: 0, total: file.size };
    reading = checkBackupFile(file, (read, total) => {
      latest = { read, total };
      if (shown) setState({ checkingFile: latest });
    });
    showing = setTimeout(() => {
      shown = true;
      setState({ checkingFile: latest, cancelCheck: reading.cancel });
    }, SHOW_CHECK_AFTER_MS);
  } catch (error) {
    console.error('[settings] the backup file could not be read:', error);
    tellUser('settings.data.parseError');
    return;
  }
  let check: BackupFileCheck;
  try {
    check = await reading.result;
  } catch (error) {
    console.error('[settings] the backup file could not be read:', error);
    tellUser('settings.data.parseError');
    return;
  } finally {
    clearTimeout(showing);
    if (shown) setState({ checkingFile: null, cancelCheck: null });
  }
  if (check.ok) {
    setState({ pendingVersion: check.file.version, pendingBackup: check.file, importDialogOpen: true });
  } else if (!('cancelled' in check)) {
    tellUser(check.message, check.values);
  }
}

/** Stops the reading and the check of the chosen file; nothing opens. */
export function cancelFileCheck(state: SettingsScreenState): void {
  state.cancelCheck?.();
}

/** Any way of closing the confirmation drops the file. */
export function dismissImport(state: SettingsScreenState, setState: SetState): void {
  state.pendingBackup?.release();
  setState({ importDialogOpen: false, pendingBackup: null });
}

/** How long the dialogs take to change over (their transitions). */
const DIALOGS_SWAP_MS = 250;

/** How often the import's progress is drawn at most: each drawing is a render of the screen. */
const PROGRESS_PERIOD_MS = 250;

/** The import lands whole or not at all, and the user is told which: a failure or a cancel leaves
 *  the data as it was. An import whose rows are all written is complete, even when reading the
 *  settings again after it fails: the window then starts again, so that its sections read what
 *  is stored. */
export async function confirmImport(
  state: SettingsScreenState,
  setState: SetState,
  reload: () => void = () => window.location.reload(),
): Promise<void> {
  const backup = state.pendingBackup;
  if (!backup) return;
  const token = state.cancelToken;
  token.cancelled = false;
  setState({ importProgress: null, importDialogOpen: false, importing: true });
  // The confirmation fades out and the progress in before the first rows are read, so that the
  // window draws them while its thread is free.
  await new Promise((resolve) => setTimeout(resolve, DIALOGS_SWAP_MS));
  let cancelled: boolean;
  const shown = atMostEvery<ImportProgress>(PROGRESS_PERIOD_MS, (progress) => setState({ importProgress: { ...progress } }));
  try {
    cancelled = (await importBackupFile(backup, token, (progress) => shown.report(progress))).cancelled;
  } catch (error) {
    setState({ pendingBackup: null, importing: false });
    tellWriteFailed('settings: import', 'settings.data.importFailedUnchanged', error);
    return;
  } finally {
    shown.flush();
    backup.release();
  }
  setState({ pendingBackup: null });
  try {
    if (cancelled) {
      tellUser('settings.data.importCancelled');
      return;
    }
    let stored: Partial<SettingsScreenState> | null = null;
    try {
      stored = await settingsAfterImport();
    } catch (error) {
      console.error('[settings] the settings could not be read again after the import:', error);
    }
    tellUser('settings.data.importComplete');
    if (stored) setState(stored);
    else reload();
  } finally {
    setState({ importing: false });
  }
}

/** Only asks: the import stops at its next check of the token and then returns. */
export function cancelImport(state: SettingsScreenState): void {
  state.cancelToken.cancelled = true;
}

export async function rebuildFromActivityLog(setState: SetState): Promise<void> {
  setState({ rebuilding: true });
  try {
    await rebuildProjections();
    tellUser('settings.data.rebuildComplete');
  } catch (error) {
    tellWriteFailed('settings: rebuild', 'settings.data.rebuildFailed', error);
  } finally {
    setState({ rebuilding: false });
  }
}

/** After a reset the window starts again, but only once the user has closed the message, which
 *  the host's message box answers. `resetting` stays set until then. */
export async function confirmFactoryReset(setState: SetState, reload: () => void = () => window.location.reload()): Promise<void> {
  setState({ resetDialogOpen: false, resetting: true });
  try {
    await resetDatabase();
  } catch (error) {
    tellWriteFailed('settings: factory reset', 'settings.data.clearFailed', error);
    setState({ resetting: false });
    return;
  }
  try {
    await showMessageBox(i18n.t('settings.data.clearComplete'));
  } finally {
    reload();
  }
}
