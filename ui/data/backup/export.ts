// Exporting: every row of the twelve backup tables, read as stored, in one document; and saving
// that document as a file, which the host writes from the pieces of its text as they are made.
// Apart from opening the database, the export only reads.
import { beginDownload } from '../../host';
import { APP_VERSION } from '../common/appVersion';
import { BACKUP_APP_TAG, BACKUP_TABLES, BACKUP_VERSION, type BackupData, type BackupFile, type BackupRow } from './format';
import { type BackupHead, writeBackupText } from './fileParts';
import { closeDatabase, type Database, DATABASE_URL, openDatabase, type RowParts } from '../store/connection';
import { getDb } from '../store/db';
import { now, toIsoInstant } from '../common/time';

/** The further connection of the window on which the export reads its snapshot. */
export const SNAPSHOT_URL = `${DATABASE_URL}#backup-export`;

/** Rows asked for at first in one read; later reads ask for as many as make about
 *  PAGE_TEXT_BYTES of the file's text, by the length of the rows read so far: a page that size
 *  comes back in one answer (the host hands longer answers over in pieces, each a round trip). */
export const FIRST_PAGE_ROWS = 2000;
export const PAGE_TEXT_BYTES = 1 << 20;
const MOST_ROWS_PER_PAGE = 50_000;
const SAMPLED_ROWS = 20;

/** Every row of the twelve tables, soft-deleted ones included, each table in ascending id order,
 *  as one consistent snapshot: a visit and its services written by another window meanwhile are
 *  in the file together or not at all. */
export async function exportAllData(): Promise<BackupFile> {
  return inSnapshot(async (db) => {
    const data: BackupData = {};
    for (const table of BACKUP_TABLES) data[table] = await allRows(pagedRows(db, table));
    return { ...documentHead(), data };
  });
}

async function allRows(parts: RowParts<BackupRow>): Promise<BackupRow[]> {
  const rows: BackupRow[] = [];
  for (let part = await parts.next(); part !== null; part = await parts.next()) {
    for (const row of part) rows.push(row);
  }
  return rows;
}

/** Runs `work` on a read transaction of the window's further connection to the file, opened for
 *  it and closed after it. A large practice is read a page of rows at a time (`pagedRows`), each
 *  page asked for once the one before is taken, so that neither the SQL service nor the page
 *  holds more than a page and its pieces: the snapshot spans many requests, and on its own
 *  connection none of the window's own statements can come between them. WAL lets every window
 *  write on while it lasts; they only stay out of the snapshot. */
async function inSnapshot<T>(work: (db: Database) => Promise<T>): Promise<T> {
  await getDb(); // the set-up has run: the tables are there
  const db = await openDatabase(SNAPSHOT_URL);
  try {
    await db.execute('BEGIN DEFERRED');
    try {
      const result = await work(db);
      await db.execute('COMMIT');
      return result;
    } catch (error) {
      await db.execute('ROLLBACK').catch(() => undefined);
      throw error;
    }
  } finally {
    await closeDatabase(db).catch(() => undefined);
  }
}

/** A table's rows in id order, read a page at a time and each page a part at a time (a large
 *  answer reaches the page in pieces): the next page starts after the last id of the one before,
 *  and is asked for as soon as the one before has given its last row (a full page), so that the
 *  SQL service reads it while that row's text is written. */
function pagedRows(db: Database, table: string): RowParts<BackupRow> {
  let page: RowParts<BackupRow> | null = null;
  let following: { page: RowParts<BackupRow>; limit: number } | null = null;
  let lastId: unknown = null;
  let limit = FIRST_PAGE_ROWS;
  let inPage = 0;
  let rowsRead = 0;
  let textRead = 0;
  let ended = false;
  const ask = (rows: number) =>
    lastId === null
      ? db.selectInParts<BackupRow>(`SELECT * FROM ${table} ORDER BY id ASC LIMIT $1`, [rows])
      : db.selectInParts<BackupRow>(`SELECT * FROM ${table} WHERE id > $1 ORDER BY id ASC LIMIT $2`, [lastId as number, rows]);
  // As many rows as make about PAGE_TEXT_BYTES by the rows read so far.
  const nextLimit = () => Math.max(100, Math.min(MOST_ROWS_PER_PAGE, Math.round(PAGE_TEXT_BYTES / Math.max(1, textRead / rowsRead))));
  return {
    async next() {
      while (!ended) {
        page ??= ask(limit);
        const part = await page.next();
        if (part !== null) {
          if (part.length === 0) continue;
          inPage += part.length;
          rowsRead += part.length;
          // The length of a few rows tells the length of a row well enough.
          const sample = part.length <= SAMPLED_ROWS ? part : part.slice(0, SAMPLED_ROWS);
          textRead += (JSON.stringify(sample).length * part.length) / sample.length;
          lastId = part[part.length - 1].id;
          if (inPage >= limit && following === null) {
            const rows = nextLimit();
            following = { page: ask(rows), limit: rows };
          }
          return part;
        }
        // A page shorter than asked for was the last.
        if (inPage < limit) ended = true;
        page = following?.page ?? null;
        limit = following?.limit ?? nextLimit();
        following = null;
        inPage = 0;
      }
      return null;
    },
    cancel() {
      ended = true;
      page?.cancel();
      following?.page.cancel();
    },
  };
}

function documentHead(): BackupHead {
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

/** The file's text is handed to the host in pieces of about this many characters. */
export const SAVED_PIECE_CHARS = 1 << 20;

/** Where a table's rows stand in the file: the elements of its list inside "data". */
const TABLE_LIST_DEPTH = 2;

/** Exports into the download folder under today's UTC date (the date when the rows are all read):
 *  the text of `backupText` for the document `exportAllData` reads. The texts around the rows are
 *  written here (fileParts.ts) and handed to the host a piece at a time, and each table's rows are
 *  read from the snapshot and written by the host itself, which appends both to the file (ui/host's
 *  beginDownload): no process ever holds the whole file, and the rows never cross to the page.
 *  The webview offers no save-file picker, so there is no dialog to cancel: the result is true
 *  once the host has the whole text, and the window is told how the download ended (the event
 *  "download-ended"): saved, or not saved for want of room or of a folder that takes it. A failing
 *  export reaches the caller and leaves no file. */
export async function saveBackupFile(): Promise<boolean> {
  const download = await beginDownload(backupFileName(now()));
  let lost = false;
  try {
    await inSnapshot(async (db) => {
      let gathered: string[] = [];
      let length = 0;
      // One piece on its way while the next is gathered; a piece that failed stops the rest.
      let sending: Promise<void> = Promise.resolve();
      const send = async (text: string, at?: number) => {
        await sending;
        if (lost) return;
        sending = (at === undefined ? download.append(text) : download.overwrite(at, text)).then((written) => {
          if (!written) lost = true;
        });
      };
      const flush = async () => {
        if (gathered.length === 0) return;
        const text = gathered.join('');
        gathered = [];
        length = 0;
        await send(text);
      };
      const tableRows = async (t: number) => {
        // The rows follow what was handed over before them.
        await flush();
        await sending;
        if (lost) throw new DownloadLost();
        const { written, rows } = await download.appendRows({
          db: db.path,
          query: `SELECT * FROM ${BACKUP_TABLES[t]} ORDER BY id ASC`,
          depth: TABLE_LIST_DEPTH,
        });
        if (!written) {
          lost = true;
          throw new DownloadLost();
        }
        return rows;
      };
      await writeBackupText(BACKUP_TABLES, tableRows, documentHead, {
        async write(text) {
          if (lost) throw new DownloadLost();
          gathered.push(text);
          length += text.length;
          if (length >= SAVED_PIECE_CHARS) await flush();
        },
        async rewriteHead(text) {
          await flush();
          await send(text, 0);
        },
      });
      await flush();
      await sending;
    });
  } catch (error) {
    // The host stopped taking pieces (a full disk): the download's end says why.
    if (!(error instanceof DownloadLost)) {
      await download.abort().catch(() => undefined);
      throw error;
    }
  }
  await download.finish(backupFileName(now()));
  return true;
}

/** The host could not write a piece: the rest is not read. */
class DownloadLost extends Error {
  constructor() {
    super('the host could not write the backup');
  }
}
