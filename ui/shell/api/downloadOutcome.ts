// How a download that this page handed to the webview ended. The host saves every download into
// the download folder, never over a file already there, and then tells the page that started it:
// the event "download-ended" with the name the page suggested and either the file it was saved as
// (name and folder) or why it was not saved: what the user can do about it (free some room, make
// the folder writable, or try again) and the host's one line of English.
import { listen } from '../../host';

export const DOWNLOAD_ENDED_EVENT = 'download-ended';

export type DownloadProblem = 'no-space' | 'not-writable' | 'other';

export type DownloadOutcome =
  | { saved: true; suggestedName: string; file: string; folder: string }
  | { saved: false; suggestedName: string; file: string | null; folder: string | null; reason: DownloadProblem; error: string };

const PROBLEMS: readonly DownloadProblem[] = ['no-space', 'not-writable', 'other'];

const textOrNull = (value: unknown): string | null => (typeof value === 'string' ? value : null);

/** The event's payload as an outcome; null for anything else. */
export function readDownloadOutcome(payload: unknown): DownloadOutcome | null {
  if (payload === null || typeof payload !== 'object') return null;
  const { suggestedName, saved, file, folder, reason, error } = payload as Record<string, unknown>;
  if (typeof suggestedName !== 'string') return null;
  if (saved === true) {
    if (typeof file !== 'string' || typeof folder !== 'string') return null;
    return { saved: true, suggestedName, file, folder };
  }
  if (saved !== false) return null;
  return {
    saved: false,
    suggestedName,
    file: textOrNull(file),
    folder: textOrNull(folder),
    reason: PROBLEMS.find((problem) => problem === reason) ?? 'other',
    error: textOrNull(error) ?? 'unknown error',
  };
}

/**
 * Runs `start`, which hands a download to the webview, and resolves with how it ended: the first
 * download of this page to end after `start` was called whose suggested name `expected` accepts.
 * Listening begins before the download does, so its end cannot be missed. A `start` that resolves
 * with false started no download (the user cancelled), and the result is null; a failing `start`
 * rejects with its error.
 */
export async function awaitDownloadOutcome(
  start: () => Promise<boolean | void>,
  expected: (suggestedName: string) => boolean,
): Promise<DownloadOutcome | null> {
  let settle!: (outcome: DownloadOutcome) => void;
  const ended = new Promise<DownloadOutcome>((resolve) => (settle = resolve));
  const stop = await listen(DOWNLOAD_ENDED_EVENT, (payload) => {
    const outcome = readDownloadOutcome(payload);
    if (outcome && expected(outcome.suggestedName)) settle(outcome);
  });
  try {
    if ((await start()) === false) return null;
    return await ended;
  } finally {
    stop();
  }
}
