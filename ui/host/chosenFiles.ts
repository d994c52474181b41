// A file the user chose in the host's file dialog, read by the page without the bridge: the host
// serves it to the window that chose it at /chosen-file/<token> (src/shell/app_scheme.cc), a range
// at a time, so that a worker reads a file of any size in pieces and no main thread carries its
// bytes. The page's loader hands a worker's response on through the page's main thread in small
// chunks; a range of READ_PIECE_BYTES at a time keeps that work in short bursts. This module
// touches no window, so that workers import it too. The backup's check and import
// (ui/data/backup/backupWorker.ts) and the picture (ui/settings/image/pictureWorker.ts) read
// through it.

/** What the dialog answers for a file chosen with `chosenFile: true`. */
export interface ChosenFile {
  path: string;
  token: string;
  size: number;
}

/** Reads the dialog's answer; null for anything else. */
export function readChosenFile(answer: unknown): ChosenFile | null {
  if (answer === null || typeof answer !== 'object') return null;
  const { path, token, size } = answer as Record<string, unknown>;
  if (typeof path !== 'string' || typeof token !== 'string' || typeof size !== 'number') return null;
  return { path, token, size };
}

/** Where the chosen file is read, relative to the page's (or the worker's) own address. */
export function chosenFileUrl(token: string): string {
  return `/chosen-file/${encodeURIComponent(token)}`;
}

/** The host's one line for a refused read (a file changed since it was chosen, say). */
async function refusal(response: Response): Promise<Error> {
  const text = (await response.text().catch(() => '')).trim();
  return new Error(text || `the chosen file could not be read (${response.status})`);
}

/** The bytes of the chosen file from `from` up to `to`. */
export async function readChosenRange(token: string, from: number, to: number): Promise<Uint8Array> {
  if (to <= from) return new Uint8Array(0);
  const response = await fetch(chosenFileUrl(token), { headers: { Range: `bytes=${from}-${to - 1}` } });
  if (response.status !== 206 && response.status !== 200) throw await refusal(response);
  const bytes = new Uint8Array(await response.arrayBuffer());
  // A host that answered the whole file instead of the range: the range is cut from it.
  return response.status === 200 ? bytes.subarray(from, to) : bytes;
}

/** A file's bytes, read a range at a time. */
export interface RangeReader {
  readonly size: number;
  /** The bytes from `from` up to `to`. */
  read(from: number, to: number): Promise<Uint8Array>;
}

/** How many bytes of the file are read at once. */
export const READ_PIECE_BYTES = 1 << 20;

/** The chosen file, read through the host. */
export function chosenFileReader(file: Pick<ChosenFile, 'token' | 'size'>): RangeReader {
  return { size: file.size, read: (from, to) => readChosenRange(file.token, from, to) };
}

/** The bytes from `from` up to `to`, a piece at a time; the next piece is read while the last one
 *  is used. */
export async function* piecesOf(reader: RangeReader, from: number, to: number, pieceBytes = READ_PIECE_BYTES): AsyncGenerator<Uint8Array> {
  const readAt = (at: number) => reader.read(at, Math.min(to, at + pieceBytes));
  let at = from;
  let next = at < to ? readAt(at) : null;
  while (next !== null) {
    const piece = await next;
    if (piece.length === 0) throw new Error('the file ended before its last byte was read');
    at += piece.length;
    next = at < to ? readAt(at) : null;
    yield piece;
  }
}

/** The whole file as a Blob, read a piece at a time (the pieces go to the Blob, not kept in the
 *  reader's heap). */
export async function readBlob(reader: RangeReader, type = ''): Promise<Blob> {
  const pieces: Blob[] = [];
  for await (const piece of piecesOf(reader, 0, reader.size)) pieces.push(new Blob([piece as Uint8Array<ArrayBuffer>]));
  return new Blob(pieces, { type });
}
