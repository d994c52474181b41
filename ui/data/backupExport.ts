// Exporting: every row of the twelve backup tables, read as stored, in one document; and saving
// that document as a file. Apart from opening the database, the export only reads.
import { APP_VERSION } from './appVersion';
import { BACKUP_APP_TAG, BACKUP_TABLES, BACKUP_VERSION, type BackupData, type BackupFile } from './backupFormat';
import { downloadText } from './backupDownload';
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
  const db = await getDb();
  const begun = db.execute('BEGIN DEFERRED');
  const reads = BACKUP_TABLES.map((table) => db.select(`SELECT * FROM ${table} ORDER BY id ASC`));
  // The COMMIT ends the transaction also when a read fails; a read-only one loses nothing.
  const ended = db.execute('COMMIT');
  const [, results] = await Promise.all([begun, Promise.all(reads), ended]);
  const data: BackupData = {};
  BACKUP_TABLES.forEach((table, i) => {
    data[table] = results[i];
  });
  return {
    version: BACKUP_VERSION,
    appVersion: APP_VERSION,
    exportedAt: toIsoInstant(now()),
    app: BACKUP_APP_TAG,
    data,
  };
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

/** Exports and hands the text to the webview as a download named after today's UTC date. The
 *  webview offers no save-file picker, so there is no dialog to cancel: the result is true once
 *  the download has been handed over. A failing export reaches the caller and starts nothing. */
export async function saveBackupFile(page: Document = globalThis.document): Promise<boolean> {
  const backup = await exportAllData();
  downloadText(page, backupText(backup), backupFileName(now()), BACKUP_MEDIA_TYPE);
  return true;
}
