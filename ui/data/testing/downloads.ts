// A stand-in for the host's downloads written from a page's pieces (ui/host's beginDownload): what
// a test window hands over, kept as the host would write it, with the outcome the host would give.
import type { DownloadWriter } from '../../host';
import type { Row } from '../store/connection';

/** The host's pieces of a select's rows are about this long. */
const ROWS_PIECE_CHARS = 1 << 20;

/** Runs a select on the test window's connection, as the host would for its download. */
export type SelectRows = (args: { db: string; query: string; values: unknown[] }) => Promise<Row[]>;

export interface WrittenFile {
  /** The name the download was begun with, and the one it ended under. */
  begunAs: string;
  endedAs: string | null;
  /** The bytes the host would have written, as text. */
  text: string;
  /** The texts handed over (the rows' pieces among them), in order, and how many were on their way
   *  at once at most. */
  pieces: string[];
  mostInFlight: number;
  aborted: boolean;
}

export interface FakeDownloads {
  files: WrittenFile[];
  /** With a number, pieces past that many characters in all are refused, as a full disk would. */
  roomFor: number | null;
  begin(name: string): Promise<DownloadWriter>;
}

/** `select` reads the rows the host would write itself into a download. */
export function fakeDownloads(select: SelectRows): FakeDownloads {
  const downloads: FakeDownloads = {
    files: [],
    roomFor: null,
    async begin(name) {
      const file: WrittenFile = { begunAs: name, endedAs: null, text: '', pieces: [], mostInFlight: 0, aborted: false };
      downloads.files.push(file);
      let failed = false;
      let inFlight = 0;
      const step = async (write: () => void): Promise<boolean> => {
        inFlight += 1;
        file.mostInFlight = Math.max(file.mostInFlight, inFlight);
        await new Promise((resolve) => setTimeout(resolve, 0));
        inFlight -= 1;
        if (!failed) write();
        return !failed;
      };
      const append = (text: string) => {
        file.pieces.push(text);
        if (downloads.roomFor !== null && file.text.length + text.length > downloads.roomFor) failed = true;
        else file.text += text;
      };
      return {
        append: (text) => step(() => append(text)),
        async appendRows({ db, query, values = [], depth }) {
          const rows = await select({ db, query, values: [...values] });
          let rowsWritten = 0;
          const written = await step(() => {
            // Each row as JSON.stringify writes it inside lists `depth` deep, a piece at a time.
            const indent = '\n' + '  '.repeat(depth + 1);
            let piece = '';
            for (const row of rows) {
              if (failed) return;
              piece += (rowsWritten > 0 ? ',' : '') + indent + JSON.stringify(row, null, 2).replaceAll('\n', indent);
              rowsWritten += 1;
              if (piece.length >= ROWS_PIECE_CHARS) {
                append(piece);
                piece = '';
              }
            }
            if (piece !== '' && !failed) append(piece);
          });
          return { written, rows: rowsWritten };
        },
        overwrite: (offset, text) =>
          step(() => {
            file.pieces.push(text);
            if (offset + text.length > file.text.length) failed = true;
            else file.text = file.text.slice(0, offset) + text + file.text.slice(offset + text.length);
          }),
        async finish(endedAs) {
          file.endedAs = endedAs;
          return failed
            ? { suggestedName: endedAs, saved: false, file: endedAs, folder: '/home/Downloads', reason: 'no-space', error: 'no room' }
            : { suggestedName: endedAs, saved: true, file: endedAs, folder: '/home/Downloads' };
        },
        async abort() {
          file.aborted = true;
        },
      };
    },
  };
  return downloads;
}
