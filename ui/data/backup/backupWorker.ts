// The worker that reads and checks a backup file the user chose, off the page's thread: it reads
// the file from the host in pieces (ui/host/chosenFiles.ts), checks it (streamedCheck.ts), and then
// hands the import the rows of one table after another, a batch at a time, each once the import
// asks for it (streamedRows.ts). The page stops it with `terminate`, which ends any reading at once.
import { chosenFileReader } from '../../host/chosenFiles';
import type { BackupTable } from './format';
import type { FromBackupWorker, ToBackupWorker } from './backupWorkerMessages';
import { type BackupPlan, checkBackupBytes, type RangeReader } from './streamedCheck';
import { tableBatches } from './streamedRows';

interface WorkerScope {
  postMessage(message: FromBackupWorker): void;
  onmessage: ((event: MessageEvent<ToBackupWorker>) => void) | null;
}

const scope = self as unknown as WorkerScope;

let reader: RangeReader | null = null;
let plan: BackupPlan | null = null;

/** A table's rows on their way to the page: how many batches it asked for and has not had. */
interface Reading {
  wanted: number;
  stopped: boolean;
  wake: (() => void) | null;
}

const readings = new Map<number, Reading>();

const describe = (error: unknown) => (error instanceof Error ? error.message : String(error));

async function check(token: string, size: number): Promise<void> {
  reader = chosenFileReader({ token, size });
  let lastReport = 0;
  const result = await checkBackupBytes(reader, {
    onProgress: (read, total) => {
      const now = performance.now();
      if (now - lastReport < 250 && read < total) return;
      lastReport = now;
      scope.postMessage({ kind: 'progress', read, total });
    },
  });
  if (result.ok) plan = result.plan;
  scope.postMessage({ kind: 'checked', check: result });
}

async function sendRows(id: number, table: BackupTable): Promise<void> {
  const reading: Reading = { wanted: 1, stopped: false, wake: null };
  readings.set(id, reading);
  try {
    if (!reader || !plan) throw new Error('no checked file to read rows from');
    for await (const rows of tableBatches(reader, plan, table)) {
      while (reading.wanted === 0 && !reading.stopped) await new Promise<void>((resolve) => (reading.wake = resolve));
      if (reading.stopped) return;
      reading.wanted -= 1;
      scope.postMessage({ kind: 'rows', id, rows });
    }
    if (!reading.stopped) scope.postMessage({ kind: 'rows', id, rows: null });
  } catch (error) {
    if (!reading.stopped) scope.postMessage({ kind: 'rowsFailed', id, error: describe(error) });
  } finally {
    readings.delete(id);
  }
}

scope.onmessage = ({ data: message }) => {
  switch (message.kind) {
    case 'check':
      check(message.token, message.size).catch((error: unknown) => scope.postMessage({ kind: 'failed', error: describe(error) }));
      return;
    case 'rows':
      void sendRows(message.id, message.table);
      return;
    case 'more':
    case 'stop': {
      const reading = readings.get(message.id);
      if (!reading) return;
      if (message.kind === 'more') reading.wanted += 1;
      else reading.stopped = true;
      reading.wake?.();
      reading.wake = null;
    }
  }
};
