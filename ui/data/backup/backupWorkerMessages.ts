// What the page and the backup worker (backupWorker.ts) tell each other.
import type { BackupRow, BackupTable } from './format';
import type { StreamedCheck } from './streamedCheck';

export type ToBackupWorker =
  /** Read and check the chosen file. */
  | { kind: 'check'; token: string; size: number }
  /** Send the rows of a table, the first batch now. */
  | { kind: 'rows'; id: number; table: BackupTable }
  /** Send the next batch. */
  | { kind: 'more'; id: number }
  /** Send no more of them. */
  | { kind: 'stop'; id: number };

export type FromBackupWorker =
  | { kind: 'progress'; read: number; total: number }
  | { kind: 'checked'; check: StreamedCheck }
  /** The file could not be read. */
  | { kind: 'failed'; error: string }
  /** The next batch of a table's rows; null after the last. */
  | { kind: 'rows'; id: number; rows: BackupRow[] | null }
  | { kind: 'rowsFailed'; id: number; error: string };
