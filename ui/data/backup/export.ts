// Exporting: every row of the twelve backup tables, read as stored, in one document; and saving
// that document as a file. Apart from opening the database, the export only reads.
import { APP_VERSION } from '../common/appVersion';
import { BACKUP_APP_TAG, BACKUP_TABLES, BACKUP_VERSION, type BackupData, type BackupFile, type BackupRow } from './format';
import { downloadBlob } from './download';
import { backupFileParts } from './fileParts';
import type { RowParts } from '../store/connection';
import { alone } from '../store/actions';
import { getDb } from '../store/db';
import { now, toIsoInstant } from '../common/time';

/** Every row of the twelve tables, soft-deleted ones included, each table in ascending id order,
 *  as one consistent snapshot: a visit and its services written by another window meanwhile are
 *  in the file together or not at all.
 *
 *  The twelve reads run inside one read transaction on the window's connection. WAL lets other
 *  windows write on while it lasts; they only stay out of the snapshot. The BEGIN, the reads and
 *  the COMMIT go out together, without waiting in between, and the SQL service runs a window's
 *  requests in the order sent: no other statement of this window can come between them, so the
 *  window's own writes meanwhile are neither taken into the transaction nor held back behind
 *  anything but the reads, as they would be without it. The snapshot waits only for the window's
 *  writes asked before it to end (one still open would take the reads into its transaction), and
 *  takes the window's turn only while its statements are sent. Each result goes under its table's
 *  name whatever the order of the answers. */
export async function exportAllData(): Promise<BackupFile> {
  const reads = await alone(readTables);
  try {
    const data: BackupData = {};
    for (let i = 0; i < BACKUP_TABLES.length; i++) data[BACKUP_TABLES[i]] = await allRows(reads.next(i));
    await reads.ended;
    return { ...documentHead(), data };
  } finally {
    reads.cancel();
  }
}

async function allRows(parts: RowParts<BackupRow>): Promise<BackupRow[]> {
  const rows: BackupRow[] = [];
  for (let part = await parts.next(); part !== null; part = await parts.next()) {
    for (const row of part) rows.push(row);
  }
  return rows;
}

/** The reads of the snapshot, sent together; `next(i)` gives the reader of table i's rows, which
 *  lets go of each part it gives, so that a caller taking the tables one by one holds one part of
 *  a table's rows at a time. The first failure in table order is thrown by its reader, a failed
 *  BEGIN or COMMIT by `ended`; `cancel` lets go of whatever no reader has read (the reads stop
 *  being read at a failure). */
async function readTables(): Promise<{ next(i: number): RowParts<BackupRow>; ended: Promise<unknown>; cancel(): void }> {
  const db = await getDb();
  const begun = db.execute('BEGIN DEFERRED');
  const reads = BACKUP_TABLES.map((table) => db.selectInParts<BackupRow>(`SELECT * FROM ${table} ORDER BY id ASC`));
  // The COMMIT ends the transaction also when a read fails; a read-only one loses nothing.
  const ended = Promise.all([begun, db.execute('COMMIT')]);
  ended.catch(() => undefined);
  return {
    next: (i) => reads[i],
    ended,
    cancel() {
      for (const read of reads) read.cancel();
    },
  };
}

function documentHead(): Pick<BackupFile, 'version' | 'appVersion' | 'exportedAt' | 'app'> {
  return { version: BACKUP_VERSION, appVersion: APP_VERSION, exportedAt: toIsoInstant(now()), app: BACKUP_APP_TAG };
}

/** "sanvelora-backup-" and the UTC calendar date of the instant, then ".json". */
export function backupFileName(instant: number | Date): string {
  const date = new Date(typeof instant === 'number' ? instant : instant.getTime());
  const year = String(date.getUTCFullYear()).padStart(4, '0');
  const month = String(date.getUTCMonth() + 1).padStart(2, '0');
  const day = String(date.getUTCDate()).padStart(2, '0');
  return `sanvelora-backup-${year}-${month}-${day}.json`;
}

/** The document as the saved file holds it: JSON indented by two spaces, characters other than
 *  those JSON must escape written as they are, no line break at the end. */
export function backupText(backup: BackupFile): string {
  return JSON.stringify(backup, null, 2);
}

export const BACKUP_MEDIA_TYPE = 'application/json';

/** Exports and hands the file to the webview as a download named after today's UTC date: the
 *  text of `backupText` for the document `exportAllData` reads, written table by table as each
 *  table's rows arrive (see backupFileParts.ts), so the page never holds the whole document and
 *  its text at once. The webview offers no save-file picker, so there is no dialog to cancel: the
 *  result is true once the download has been handed over. A failing export reaches the caller and
 *  starts nothing. */
export async function saveBackupFile(page: Document = globalThis.document): Promise<boolean> {
  const view = page.defaultView ?? globalThis;
  const reads = await alone(readTables);
  let parts: Array<string | Blob>;
  try {
    parts = await backupFileParts(BACKUP_TABLES, reads.next, documentHead, (text) => new view.Blob([text]));
    await reads.ended;
  } finally {
    reads.cancel();
  }
  downloadBlob(page, new view.Blob(parts, { type: BACKUP_MEDIA_TYPE }), backupFileName(now()));
  return true;
}
