// The one way from interface code to the native host. The shell puts `window.__host` into every
// page; tests install an object of the same shape on `globalThis.__host`.

export interface HostBridge {
  /** Invokes a host command or a host-service operation ("sql.select", "core.window.create", …).
   *  Resolves with the decoded JSON reply (an ArrayBuffer for raw bytes); rejects with the
   *  host's one-line error text as a plain string. */
  invoke(name: string, args?: unknown): Promise<unknown>;
  /** Like invoke, for an answer that is a list: its elements arrive in consecutive lists, each
   *  read when asked for, so that a long answer is never whole in the page. Present in the real
   *  shell. */
  invokeInParts?(name: string, args?: unknown): PartReader;
  /** One step of a download the host writes from the page's pieces (see `beginDownload`); the
   *  piece's text travels beside the message as it is. Present in the real shell. */
  downloadPiece?(args: Record<string, unknown>, piece?: string): Promise<unknown>;
  /** Registers a page-side handler for host events; answers its id. Present in the real shell. */
  addListener?(event: string, handler: (payload: unknown) => void): number;
  removeListener?(id: number): void;
}

/** An answer read a part at a time. */
export interface PartReader<T = unknown> {
  /** The next part in order, then null; rejects with the host's error text. */
  next(): Promise<T[] | null>;
  /** Lets go of the parts not read. */
  cancel(): void;
}

declare global {
  var __host: HostBridge | undefined;
}

function bridge(): HostBridge {
  const host = globalThis.__host;
  if (!host) throw new Error('the native host bridge is not available in this page');
  return host;
}

export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  return bridge().invoke(name, args) as Promise<T>;
}

/** The answer of `invoke`, read a part at a time; a bridge that cannot give parts gives the whole
 *  answer as one. */
export function invokeInParts<T = unknown>(name: string, args: Record<string, unknown> = {}): PartReader<T> {
  const host = bridge();
  if (host.invokeInParts) return host.invokeInParts(name, args) as PartReader<T>;
  return wholeAsParts(host.invoke(name, args) as Promise<T[]>);
}

/** A reader that gives the whole answer as its one part, and then holds it no longer. */
export function wholeAsParts<T>(whole: Promise<T[]>): PartReader<T> {
  whole.catch(() => undefined); // rejected to next()
  let left: Promise<T[]> | null = whole;
  return {
    next() {
      const part = left ?? Promise.resolve(null);
      left = null;
      return part;
    },
    cancel() {
      left = null;
    },
  };
}

/** Listens for a host event; resolves with the function that stops listening. */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<() => void> {
  const host = bridge();
  if (!host.addListener || !host.removeListener) throw new Error('events are not available in this page');
  const id = host.addListener(event, handler as (payload: unknown) => void);
  try {
    await host.invoke('core.event.listen', { event, handler: id });
  } catch (error) {
    host.removeListener(id);
    throw error;
  }
  return () => {
    host.removeListener?.(id);
    void host.invoke('core.event.unlisten', { event, eventId: id }).catch(() => undefined);
  };
}

export function emit(event: string, payload: unknown = null): Promise<void> {
  return invoke<void>('core.event.emit', { event, payload });
}

/** A file the host writes into the download folder from pieces the page sends one after another,
 *  so that no process holds the whole of it. The pieces are written in the order sent. */
export interface DownloadWriter {
  /** Adds the text, as UTF-8, at the end. Resolves false once a piece could not be written (a
   *  full disk): nothing more is written, and `finish` tells why. */
  append(text: string): Promise<boolean>;
  /** Adds at the end the rows of a select on the page's connection `db`, read and written by the
   *  host without crossing to the page: each row on a line of its own as an element of a JSON list
   *  `depth` levels deep in a document indented by two spaces (the text JSON.stringify(document,
   *  null, 2) gives for it), a comma before each from the second on. Resolves with the number of
   *  rows, and false for `written` as `append` does. */
  appendRows(select: RowsSelect): Promise<{ written: boolean; rows: number }>;
  /** Writes the text over the bytes at `offset`, all of which were written already. */
  overwrite(offset: number, text: string): Promise<boolean>;
  /** Ends the download under `name`: the file is moved beside the user's files under a free name,
   *  or, when a piece failed, nothing is left. Resolves with how it ended, which the window is also
   *  told as the event "download-ended" (ui/shell/api/downloadOutcome.ts reads both). */
  finish(name: string): Promise<unknown>;
  /** Gives the download up, leaving nothing, without the event. */
  abort(): Promise<void>;
}

/** A select whose rows a download takes (`DownloadWriter.appendRows`). */
export interface RowsSelect {
  db: string;
  query: string;
  values?: readonly unknown[];
  depth: number;
}

/** Begins a download that the host writes from the page's pieces, suggested as `name`. */
export async function beginDownload(name: string): Promise<DownloadWriter> {
  const host = bridge();
  const step = host.downloadPiece?.bind(host);
  if (!step) throw new Error('downloads written in pieces are not available in this page');
  const { download } = (await step({ begin: name })) as { download: string };
  const written = (answer: unknown) => (answer as { failed?: unknown }).failed !== true;
  return {
    append: async (text) => written(await step({ download, append: true }, text)),
    appendRows: async (select) => {
      const answer = await step({ download, rows: { ...select, values: [...(select.values ?? [])] } });
      return { written: written(answer), rows: Number((answer as { rows?: unknown }).rows ?? 0) };
    },
    overwrite: async (offset, text) => written(await step({ download, at: offset }, text)),
    finish: (fileName) => step({ download, finish: fileName }),
    abort: async () => {
      await step({ download, abort: true });
    },
  };
}
