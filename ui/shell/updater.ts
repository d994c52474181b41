// The host's updater as the interface uses it: the check at start, the mandatory-update rule and
// the download-and-install with its progress, followed by the restart.
import { invoke, listen } from '../host';

export interface UpdateInfo {
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
  /** The updater's handle for downloading and installing this very update. */
  rid: number | string;
}

export interface UpdateProgress {
  downloaded: number;
  /** The size announced by the download; null when none was announced. */
  total: number | null;
}

type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number | null } }
  | { event: 'Progress'; data?: { chunkLength?: number } }
  | { event: 'Finished' };

/** Asks the updater for a newer version; a failure is logged and answered as no update. */
export async function checkForUpdate(): Promise<UpdateInfo | null> {
  try {
    const update = await invoke<UpdateInfo | null>('updater.check', {});
    return update ?? null;
  } catch (error) {
    console.warn('[updater] check failed:', error);
    return null;
  }
}

function majorNumber(version: string): number {
  const digits = /^\d+/.exec(version.split('.')[0] ?? '');
  return digits ? Number.parseInt(digits[0], 10) : 0;
}

/** An update is mandatory when its major number is higher than the running one's. */
export function isMajorUpdate(currentVersion: string, newVersion: string): boolean {
  return majorNumber(newVersion) > majorNumber(currentVersion);
}

/** Whole percent of the download, capped at 100; null while the size is unknown or 0. */
export function downloadPercent(progress: UpdateProgress): number | null {
  if (!progress.total) return null;
  return Math.min(100, Math.round((progress.downloaded / progress.total) * 100));
}

let nextChannel = 1;

/** Downloads and installs the update, reporting progress at every event, then asks for the
 *  restart. Fails when the download, the installation or the restart request fails. */
export async function installUpdate(update: UpdateInfo, onProgress: (progress: UpdateProgress) => void): Promise<void> {
  let downloaded = 0;
  let total: number | null = null;
  const channel = `updater-${nextChannel++}`;
  const report = () => onProgress({ downloaded, total });

  // The channel is listened to before the download starts, so no event is missed.
  const stopListening = await listen<DownloadEvent>(`__channel:${channel}`, (message) => {
    if (message.event === 'Started') {
      const length = message.data?.contentLength;
      total = typeof length === 'number' ? length : null;
    } else if (message.event === 'Progress') {
      const chunk = message.data?.chunkLength;
      if (typeof chunk === 'number') downloaded += chunk;
    }
    report();
  });
  try {
    await invoke('updater.download_and_install', { rid: update.rid, onEvent: channel });
  } finally {
    stopListening();
  }
  await invoke('process.restart', {});
}
