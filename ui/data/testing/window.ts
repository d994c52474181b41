// Test windows: each is a fresh copy of the data store's modules, as every window of the
// application loads its own, talking to the production SQL service through the test host under
// the window's own label (and so its own connection).
import { vi } from 'vitest';

import type { HostBridge } from '../../host';
import { batchQueries, type SqlHost } from '../../testSupport/sqlHost';
import { type FakeDownloads, fakeDownloads } from './downloads';
import type { Row } from '../store/connection';

export interface HostCall {
  name: string;
  args: unknown;
}

export interface WindowOptions {
  label?: string;
  /** When set, `backup_database_before_migration` fails with this text. */
  backupFailure?: string;
  /** Fails every SQL request whose query matches, with the text given, while `active()` holds. */
  failQuery?: { pattern: RegExp; error: string; active?: () => boolean };
  /** Fails the next `sql.load` with this text. */
  loadFailureOnce?: string;
  /** The page goes away once the answer to a query that matches has come: nothing later of this
   *  window copy reaches the host, and its calls never settle, as in a page that was closed or
   *  reloaded. */
  goAwayAfter?: RegExp;
  /** When set, this window's requests reach the host one at a time, in the order sent, each only
   *  once the one before has been answered and this has run: other windows can act between any
   *  two statements of this one. */
  betweenRequests?: () => Promise<void>;
  /** Answers the host commands other than SQL that it knows (the answer's promise), before the
   *  SQL host sees them; undefined passes the call on. Each call is recorded in `hostCalls`. */
  answerCommand?: (name: string, args: unknown) => Promise<unknown> | undefined;
}

async function loadModules() {
  const [db, connection, settings, activities, projections, device, time, uuid, actor, writeHook, columns, preMigration, storage] =
    await Promise.all([
      import('../store/db'),
      import('../store/connection'),
      import('../records/settings'),
      import('../records/activities'),
      import('../records/projections'),
      import('../store/device'),
      import('../common/time'),
      import('../common/uuid'),
      import('../records/actor'),
      import('../records/writeHook'),
      import('../store/columns'),
      import('../store/preMigrationBackup'),
      import('../store/storageProblem'),
    ]);
  return { db, connection, settings, activities, projections, device, time, uuid, actor, writeHook, columns, preMigration, storage };
}

export type TestWindow = Awaited<ReturnType<typeof loadModules>> & {
  label: string;
  /** The host commands other than SQL that this window invoked. */
  hostCalls: HostCall[];
  /** The SQL statements this window sent, in order. */
  queries: string[];
  /** Settles when the page has gone away (see `goAwayAfter`); never without that option. */
  wentAway: Promise<void>;
  /** The downloads this window had the host write from its pieces. */
  downloads: FakeDownloads;
};

let windowCount = 0;
// Loading a window resets the module registry and mocks the host for that copy, so two loads
// must not overlap: each waits for the one before.
let loading: Promise<unknown> = Promise.resolve();

export function openWindow(host: SqlHost, options: WindowOptions = {}): Promise<TestWindow> {
  const next = loading.then(() => loadWindow(host, options));
  loading = next.catch(() => undefined);
  return next;
}

async function loadWindow(host: SqlHost, options: WindowOptions): Promise<TestWindow> {
  const label = options.label ?? `window-${++windowCount}`;
  const bridge = host.bridge(label);
  const hostCalls: HostCall[] = [];
  const queries: string[] = [];
  let loadFailure = options.loadFailureOnce;
  let gone = false;
  let goAway: () => void = () => undefined;
  const wentAway = new Promise<void>((resolve) => {
    goAway = () => {
      gone = true;
      resolve();
    };
  });
  let turn: Promise<unknown> = Promise.resolve();
  const between = options.betweenRequests;
  const forward = (name: string, args: unknown): Promise<unknown> => {
    if (!between) return bridge.invoke(name, args);
    const answer = turn.then(between).then(() => bridge.invoke(name, args));
    turn = answer.catch(() => undefined);
    return answer;
  };
  const windowHost: HostBridge = {
    invoke(name, args) {
      if (gone) return new Promise(() => undefined);
      const answered = name.startsWith('sql.') ? undefined : options.answerCommand?.(name, args);
      if (answered) {
        hostCalls.push({ name, args });
        return answered;
      }
      if (name === 'backup_database_before_migration') {
        hostCalls.push({ name, args });
        return options.backupFailure === undefined ? Promise.resolve(null) : Promise.reject(options.backupFailure);
      }
      if (name === 'sql.load' && loadFailure !== undefined) {
        const error = loadFailure;
        loadFailure = undefined;
        return Promise.reject(error);
      }
      const fail = options.failQuery;
      // A batch's statements count as the requests they stand for: each is recorded, and one that
      // is to fail ends the batch there, as a failing statement does in the host.
      const statements = name === 'sql.batch' ? batchOf(args) : null;
      const texts = statements ? batchQueries(statements) : [(args as { query?: unknown } | undefined)?.query];
      const sentQueries = texts.filter((query): query is string => typeof query === 'string');
      queries.push(...sentQueries);
      const failing = fail ? texts.findIndex((query) => typeof query === 'string' && fail.pattern.test(query) && (fail.active?.() ?? true)) : -1;
      if (fail && failing >= 0) {
        if (!statements || failing === 0) return Promise.reject(fail.error);
        const before = forward(name, { ...(args as object), statements: statements.slice(0, failing) });
        return before.then(() => Promise.reject(fail.error));
      }
      const answer = forward(name, args);
      if (options.goAwayAfter && sentQueries.some((query) => options.goAwayAfter!.test(query))) {
        return answer.then(goAway, goAway).then(() => new Promise(() => undefined));
      }
      return answer;
    },
  };
  vi.resetModules();
  const downloads = fakeDownloads((args) => windowHost.invoke('sql.select', args) as Promise<Row[]>);
  vi.doMock('../../host', async (importOriginal) => {
    const original = await importOriginal<typeof import('../../host')>();
    const { wholeAsParts } = original;
    const invoke = (name: string, args: Record<string, unknown> = {}) => windowHost.invoke(name, args);
    return {
      ...original,
      invoke,
      invokeInParts: (name: string, args: Record<string, unknown> = {}) => wholeAsParts(invoke(name, args) as Promise<unknown[]>),
      beginDownload: (name: string) => downloads.begin(name),
    };
  });
  // The mock stays registered: the next window's load replaces it before importing again.
  return { ...(await loadModules()), label, hostCalls, queries, wentAway, downloads };
}

/** The statements of a batch request's arguments, null for arguments of another shape. */
function batchOf(args: unknown): Array<{ query?: unknown }> | null {
  const statements = (args as { statements?: unknown } | undefined)?.statements;
  return Array.isArray(statements) ? (statements as Array<{ query?: unknown }>) : null;
}

/** A connection of its own for building fixtures and reading results, outside any window's
 *  gate: nothing is set up when it opens. */
export async function openRawDatabase(host: SqlHost, label = 'fixture') {
  const window = await openWindow(host, { label });
  return window.connection.openDatabase();
}

/** Fixed, distinct, well-formed version-4 UUIDs: prefix 8 hex digits, then a counter. */
export function sequentialUuids(prefix = 'a0000000'): () => string {
  let n = 0;
  return () => {
    n += 1;
    return `${prefix}-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;
  };
}
