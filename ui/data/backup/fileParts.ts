// The saved file's text, written a piece at a time: the very characters of
// `JSON.stringify(document, null, 2)` for the whole document, without ever holding the whole
// document or its text. Between the texts written here, each table's rows are written by a
// `TableRowsWriter`: the host's download itself, which reads them from the database (export.ts),
// or `rowsText`, which reads them a part at a time, writes each piece of rows as soon as it is
// turned into text and lets each part go once written, so that what it holds at once is one part
// of rows and one piece of text. Rows stand at the depth the document gives them (inside "data",
// inside their table's list), which `rowsText` gets by writing them three lists deep.
//
// The head (the members before "data") comes first in the file but describes the moment the rows
// were all read, so it is written first as it stands when the writing begins and written again
// over itself once every table is written: its texts keep their length (a version, a tag and an
// instant of fixed width), which the writer checks.
import type { BackupFile, BackupRow } from './format';
import type { RowParts } from '../store/connection';

/** Rows written to text at a time. */
export const ROWS_PER_PIECE = 1000;

const ROWS_OPEN = '[\n  [\n    [\n      ';
const ROWS_CLOSE = '\n    ]\n  ]\n]';
const BETWEEN_ROWS = ',\n      ';

export type BackupHead = Pick<BackupFile, 'version' | 'appVersion' | 'exportedAt' | 'app'>;

/** Where the text goes, in order: `write` adds a piece at the end, `rewriteHead` writes the head's
 *  final text over the first one, of the same length. */
export interface BackupTextSink {
  write(text: string): Promise<void>;
  rewriteHead(text: string): Promise<void>;
}

/** Writes table `t`'s rows after what was written so far: each on a line of its own at the depth
 *  of a table's rows, a comma before each from the second on, as `rowsText` writes them (the
 *  host's downloads write a select's rows in the same form); answers how many. */
export type TableRowsWriter = (t: number, write: (text: string) => Promise<void>) => Promise<number>;

/** The head as the whole document begins: its members, then "data" opened. */
export function headText(head: BackupHead): string {
  const skeleton = JSON.stringify({ ...head, data: {} }, null, 2);
  return `${skeleton.slice(0, skeleton.length - '{}\n}'.length)}{`;
}

/** The rows `rowsOf(t)` reads, written a piece at a time as a table's rows stand in the file. */
export function rowsText(rowsOf: (t: number) => RowParts<BackupRow>): TableRowsWriter {
  return async (t, write) => {
    const table = rowsOf(t);
    let written = 0;
    let rows: BackupRow[] | null;
    while ((rows = await table.next()) !== null) {
      for (let from = 0; from < rows.length; from += ROWS_PER_PIECE) {
        const text = JSON.stringify([[rows.slice(from, from + ROWS_PER_PIECE)]], null, 2);
        await write((written === 0 ? '\n      ' : BETWEEN_ROWS) + text.slice(ROWS_OPEN.length, text.length - ROWS_CLOSE.length));
        written += Math.min(ROWS_PER_PIECE, rows.length - from);
      }
      // Let go of the part explicitly, so it is not kept while the next one is awaited.
      // eslint-disable-next-line no-useless-assignment -- the assignment frees the part, it is never read
      rows = null;
    }
    return written;
  };
}

/** Writes the file's text to `sink`. The tables' rows are written one table at a time through
 *  `tableRows`; `head` is read before the first table and again once every table is written. */
export async function writeBackupText(
  tables: readonly string[],
  tableRows: TableRowsWriter,
  head: () => BackupHead,
  sink: BackupTextSink,
): Promise<void> {
  const first = headText(head());
  await sink.write(first);
  for (let t = 0; t < tables.length; t++) {
    await sink.write(`${t === 0 ? '' : ','}\n    ${JSON.stringify(tables[t])}: [`);
    const written = await tableRows(t, (text) => sink.write(text));
    await sink.write(written === 0 ? ']' : '\n    ]');
  }
  await sink.write(tables.length === 0 ? '}\n}' : '\n  }\n}');
  const last = headText(head());
  if (last.length !== first.length) throw new Error('the head of the backup changed its length while it was written');
  if (last !== first) await sink.rewriteHead(last);
}
