// The one way from interface code to the native host. The shell puts `window.__host` into every
// page; tests install an object of the same shape on `globalThis.__host`.

export interface HostBridge {
  /** Invokes a host command or a host-service operation ("sql.select", "core.window.create", …).
   *  Resolves with the decoded JSON reply (an ArrayBuffer for raw bytes); rejects with the
   *  host's one-line error text as a plain string. */
  invoke(name: string, args?: unknown): Promise<unknown>;
  /** Registers a page-side handler for host events; answers its id. Present in the real shell. */
  addListener?(event: string, handler: (payload: unknown) => void): number;
  removeListener?(id: number): void;
}

declare global {
  // eslint-disable-next-line no-var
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
