// A backup file the user chose, read and checked by a worker (backupWorker.ts) so that the page's
// thread never holds or parses the file: the page is told how far the reading has got, then the
// check's outcome, and, for a file that passed, is handed the rows the import asks for, a batch
// at a time. The worker lives until the file is let go: cancelling the check ends it at once.
import type { ChosenFile } from '../../host/chosenFiles';
import type { BackupRefusal } from './checkBackupText';
import type { BackupRow, BackupTable } from './format';
import type { FromBackupWorker, ToBackupWorker } from './backupWorkerMessages';
import { type BackupRows, type ImportCancelToken, type ImportProgress, type ImportResult, importBackupRows } from './import';
import type { BackupSummary } from './streamedCheck';

/** A file that passed the check, waiting for the user's confirmation. */
export interface CheckedBackupFile {
  /** The format version the file had. */
  version: string;
  summary: BackupSummary;
  rows: BackupRows;
  /** Ends the worker; the file is not read again. */
  release(): void;
}

export type BackupFileCheck = { ok: true; file: CheckedBackupFile } | BackupRefusal | { ok: false; cancelled: true };

export interface BackupFileReading {
  /** The outcome; rejects when the file could not be read. */
  result: Promise<BackupFileCheck>;
  /** Stops the reading and the check at once: the outcome is then `cancelled`. */
  cancel(): void;
}

/** Starts reading and checking the chosen file; `onProgress` is told the bytes read so far. */
export function checkBackupFile(file: ChosenFile, onProgress?: (read: number, total: number) => void): BackupFileReading {
  const worker = new Worker(new URL('./backupWorker.ts', import.meta.url), { type: 'module' });
  const send = (message: ToBackupWorker) => worker.postMessage(message);
  const rowHandlers = new Map<number, (message: FromBackupWorker) => void>();
  let nextId = 1;
  let ended = false;
  let settle!: (check: BackupFileCheck) => void;
  let fail!: (error: Error) => void;
  const result = new Promise<BackupFileCheck>((resolve, reject) => {
    settle = resolve;
    fail = reject;
  });
  const end = () => {
    ended = true;
    worker.terminate();
    for (const handler of rowHandlers.values()) handler({ kind: 'rowsFailed', id: 0, error: 'the backup file was let go' });
    rowHandlers.clear();
  };

  const batches = (table: BackupTable): AsyncIterable<readonly BackupRow[]> => ({
    [Symbol.asyncIterator]() {
      const id = nextId++;
      const queue: Array<BackupRow[] | null> = [];
      let failure: string | null = ended ? 'the backup file was let go' : null;
      let wake: (() => void) | null = null;
      rowHandlers.set(id, (message) => {
        if (message.kind === 'rows') queue.push(message.rows);
        else if (message.kind === 'rowsFailed') failure = message.error;
        wake?.();
        wake = null;
      });
      if (!ended) send({ kind: 'rows', id, table });
      return {
        async next(): Promise<IteratorResult<readonly BackupRow[]>> {
          while (queue.length === 0 && failure === null) await new Promise<void>((resolve) => (wake = resolve));
          if (queue.length === 0) throw new Error(failure!);
          const rows = queue.shift()!;
          if (rows === null) {
            rowHandlers.delete(id);
            return { done: true, value: undefined };
          }
          send({ kind: 'more', id });
          return { done: false, value: rows };
        },
        async return(): Promise<IteratorResult<readonly BackupRow[]>> {
          if (rowHandlers.delete(id) && !ended) send({ kind: 'stop', id });
          return { done: true, value: undefined };
        },
      };
    },
  });

  worker.onmessage = ({ data: message }: MessageEvent<FromBackupWorker>) => {
    switch (message.kind) {
      case 'progress':
        onProgress?.(message.read, message.total);
        return;
      case 'failed':
        end();
        fail(new Error(message.error));
        return;
      case 'checked': {
        const { check } = message;
        if (!check.ok) {
          end();
          settle(check);
          return;
        }
        const rows: BackupRows = { counts: check.plan.counts, hasPatientList: check.plan.hasPatientList, batches };
        settle({ ok: true, file: { version: check.version, summary: check.summary, rows, release: end } });
        return;
      }
      case 'rows':
      case 'rowsFailed':
        rowHandlers.get(message.id)?.(message);
    }
  };
  worker.onerror = (event) => {
    end();
    fail(new Error(event.message || 'the backup reader stopped'));
  };
  send({ kind: 'check', token: file.token, size: file.size });
  return {
    result,
    cancel: () => {
      if (ended) return;
      end();
      settle({ ok: false, cancelled: true });
    },
  };
}

/** Imports a checked file as `importAllData` imports a document: in one transaction, stopped by
 *  the token. The file stays held; the caller lets it go. */
export function importBackupFile(
  file: CheckedBackupFile,
  cancel?: ImportCancelToken,
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult> {
  return importBackupRows(file.rows, cancel, onProgress);
}
