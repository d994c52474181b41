// A stand-in for the native host in unit tests: answers operations from handlers, records every
// call, and delivers events to the listeners the page registered.
import type { HostBridge } from '../../host';

export type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeHost extends HostBridge {
  calls: Array<{ name: string; args: Record<string, unknown> }>;
  handle(name: string, handler: Handler): void;
  /** Calls the page's listeners of `event`, as the host does when it emits one. */
  emitEvent(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  callsOf(name: string): Array<Record<string, unknown>>;
}

export function installFakeHost(handlers: Record<string, Handler> = {}): FakeHost {
  const table = new Map<string, Handler>([
    ['core.event.listen', () => null],
    ['core.event.unlisten', () => null],
    ...Object.entries(handlers),
  ]);
  const listeners = new Map<number, { event: string; handler: (payload: unknown) => void }>();
  let nextId = 1;
  const host: FakeHost = {
    calls: [],
    handle(name, handler) {
      table.set(name, handler);
    },
    async invoke(name, args) {
      const record = (args ?? {}) as Record<string, unknown>;
      host.calls.push({ name, args: record });
      const handler = table.get(name);
      if (!handler) throw `no handler for ${name}`;
      return handler(record);
    },
    addListener(event, handler) {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return id;
    },
    removeListener(id) {
      listeners.delete(id);
    },
    emitEvent(event, payload) {
      for (const listener of [...listeners.values()]) if (listener.event === event) listener.handler(payload);
    },
    listenerCount(event) {
      return [...listeners.values()].filter((l) => l.event === event).length;
    },
    callsOf(name) {
      return host.calls.filter((c) => c.name === name).map((c) => c.args);
    },
  };
  globalThis.__host = host;
  return host;
}
