// A file the user chose in the host's file dialog, read by the page without the bridge: the host
// serves it to the window that chose it at /chosen-file/<token> (src/shell/app_scheme.cc), a range
// at a time, so that a worker reads a file of any size in pieces and no main thread carries its
// bytes. This module touches no window, so that workers import it too.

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

/** The whole chosen file, as the host streams it, kept as a Blob (not in the worker's heap). */
export async function readChosenBlob(token: string, type = ''): Promise<Blob> {
  const response = await fetch(chosenFileUrl(token));
  if (response.status !== 200) throw await refusal(response);
  const blob = await response.blob();
  return type === '' || blob.type === type ? blob : new Blob([blob], { type });
}
