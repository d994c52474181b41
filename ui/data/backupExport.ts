// Exporting: every row of the twelve backup tables, read as stored, in one document; and saving
// that document as a file. Apart from opening the database, the export only reads.
import { APP_VERSION } from './appVersion';
import {
  BACKUP_APP_TAG,
  BACKUP_TABLES,
  BACKUP_VERSION,
  type BackupData,
  type BackupFile,
  type BackupRow,
  type BackupTable,
} from './backupFormat';
import { downloadParts } from './backupDownload';
import { getDb } from './db';
import { now, toIsoInstant } from './time';

/** Every row of the twelve tables, soft-deleted ones included, each table in ascending id order,
 *  as one consistent snapshot: a visit and its services written by another window meanwhile are
 *  in the file together or not at all.
 *
 *  The twelve reads run inside one read transaction on the window's connection. WAL lets other
 *  windows write on while it lasts; they only stay out of the snapshot. The BEGIN, the reads and
 *  the COMMIT go out together, without waiting in between, and the SQL service runs a window's
 *  requests in the order sent: no other statement of this window can come between them, so the
 *  window's own writes meanwhile are neither taken into the transaction nor held back behind
 *  anything but the reads, as they would be without it. Each result goes under its table's name
 *  whatever the order of the answers. */
export async function exportAllData(): Promise<BackupFile> {
  const data: BackupData = {};
  await readTables((table, rows) => {
    data[table] = rows;
  });
  return documentOf(data);
}

function documentOf(data: BackupData): BackupFile {
  return {
    version: BACKUP_VERSION,
    appVersion: APP_VERSION,
    exportedAt: toIsoInstant(now()),
    app: BACKUP_APP_TAG,
    data,
  };
}

/** Reads the twelve tables as exportAllData describes, handing each table's rows to `take` in
 *  the order of the tables, each as soon as it and the ones before it have arrived. */
async function readTables(take: (table: BackupTable, rows: BackupRow[]) => void): Promise<void> {
  const db = await getDb();
  const begun = db.execute('BEGIN DEFERRED');
  const reads = BACKUP_TABLES.map((table) => db.select<BackupRow>(`SELECT * FROM ${table} ORDER BY id ASC`));
  // The COMMIT ends the transaction also when a read fails; a read-only one loses nothing.
  const ended = db.execute('COMMIT');
  // Every request is on its way; a failure is answered once all are, as Promise.all would.
  const all = Promise.all([begun, ...reads, ended]);
  all.catch(() => undefined);
  try {
    await begun;
    for (const [i, table] of BACKUP_TABLES.entries()) take(table, await reads[i]);
  } finally {
    await all;
  }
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

const NESTED_HEAD = '{\n  "data": {\n'.length;
const NESTED_TAIL = '\n  }\n}'.length;

/** The text of backupText(exportAllData()) in pieces, one per table, each written as its rows
 *  arrive, so that neither every table's rows nor the whole text are held at once besides the
 *  pieces. The pieces are cut where backupText's own layout puts a table, each table's text laid
 *  out as JSON.stringify lays it out at that depth. */
export async function exportBackupParts(): Promise<string[]> {
  const pieces: string[] = [];
  await readTables((table, rows) => {
    // The table laid out at its own depth: stringified inside the members that hold it, which
    // are then cut off ("{\n  "data": {\n" before, "\n  }\n}" after).
    const nested = JSON.stringify({ data: { [table]: rows } }, null, 2);
    pieces.push(`${pieces.length === 0 ? '' : ','}\n${nested.slice(NESTED_HEAD, nested.length - NESTED_TAIL)}`);
  });
  // The members before `data`, as the document of the same instant lays them out.
  const head = backupText({ ...documentOf({}), data: {} });
  const opening = `${head.slice(0, head.lastIndexOf('{}'))}{`;
  return [opening, ...pieces, '\n  }\n}'];
}

/** Exports and hands the text to the webview as a download named after today's UTC date. The
 *  webview offers no save-file picker, so there is no dialog to cancel: the result is true once
 *  the download has been handed over. A failing export reaches the caller and starts nothing. */
export async function saveBackupFile(page: Document = globalThis.document): Promise<boolean> {
  const parts = await exportBackupParts();
  downloadParts(page, parts, backupFileName(now()), BACKUP_MEDIA_TYPE);
  return true;
}
