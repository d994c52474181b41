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
