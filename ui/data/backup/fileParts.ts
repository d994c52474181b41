// The saved file's text, written a few hundred rows at a time: the very characters of
// `JSON.stringify(document, null, 2)` for the whole document, without ever holding the whole
// document or its text. A table's rows are read a part at a time, each piece of rows is turned
// into bytes (a Blob) as soon as it is written and each part is let go once written, so what a
// save holds at once is one part of rows and one piece of text beside the bytes so far. Rows are
// written at the depth the document gives them (inside "data", inside their table's list) by
// writing them three lists deep.
import type { BackupFile, BackupRow } from './format';
import type { RowParts } from '../store/connection';

/** Rows written to text, and turned into bytes, at a time. */
export const ROWS_PER_PIECE = 1000;

const ROWS_OPEN = '[\n  [\n    [\n      ';
const ROWS_CLOSE = '\n    ]\n  ]\n]';
const BETWEEN_ROWS = ',\n      ';

/** The parts of the file, in order: text and Blobs made by `bytes`. The tables are taken one at
 *  a time through `rowsOf`, and each table's rows a part at a time; `head` is read once every
 *  table is written, so the document's members other than "data" describe the moment the rows
 *  were all read. */
export async function backupFileParts(
  tables: readonly string[],
  rowsOf: (i: number) => RowParts<BackupRow>,
  head: () => Pick<BackupFile, 'version' | 'appVersion' | 'exportedAt' | 'app'>,
  bytes: (text: string) => Blob,
): Promise<Array<string | Blob>> {
  const parts: Array<string | Blob> = [''];
  let rows: BackupRow[] | null;
  for (let t = 0; t < tables.length; t++) {
    const table = rowsOf(t);
    parts.push(`${t === 0 ? '' : ','}\n    ${JSON.stringify(tables[t])}: [`);
    let written = 0;
    while ((rows = await table.next()) !== null) {
      for (let from = 0; from < rows.length; from += ROWS_PER_PIECE) {
        const text = JSON.stringify([[rows.slice(from, from + ROWS_PER_PIECE)]], null, 2);
        parts.push(written === 0 ? '\n      ' : BETWEEN_ROWS, bytes(text.slice(ROWS_OPEN.length, text.length - ROWS_CLOSE.length)));
        written += Math.min(ROWS_PER_PIECE, rows.length - from);
      }
      // Let go of the part explicitly, so it is not kept while the next one is awaited.
      // eslint-disable-next-line no-useless-assignment -- the assignment frees the part, it is never read
      rows = null;
    }
    parts.push(written === 0 ? ']' : '\n    ]');
  }
  parts.push(tables.length === 0 ? '}\n}' : '\n  }\n}');
  // The head as the whole document would begin: its members, then "data" opened.
  const skeleton = JSON.stringify({ ...head(), data: {} }, null, 2);
  parts[0] = `${skeleton.slice(0, skeleton.length - '{}\n}'.length)}{`;
  return parts;
}
