// Runs the host's own SQL service (the `sql_test_host` program, built from the same code and the
// same SQLite as the application) for Node tests, and gives each test window a bridge of the shape
// of ui/host/index.ts. Each host works in a fresh temporary data folder unless one is given.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import type { HostBridge } from '../host';

export interface SqlHostOptions {
  /** Used as XDG_DATA_HOME; kept after stop(). Default: a new temporary folder, removed by stop(). */
  dataDir?: string;
}

export interface SqlHost {
  /** A bridge for the window with this label (default "main"); each window has its own connections. */
  bridge(window?: string): HostBridge;
  /** XDG_DATA_HOME of the host process. */
  readonly dataDir: string;
  /** The application data folder inside it, where "sqlite:patients.db" lives. */
  readonly appDataDir: string;
  /** Does what the shell does when the window's page goes away (the window destroyed, or its page
   *  loading again): the host rolls back what the page left open and closes its connections.
   *  Resolves once they are closed. */
  forgetWindow(window: string): Promise<void>;
  /** Kills the host (SIGKILL, as a crash or a power cut would stop it) as soon as it has given
   *  `answers` more answers, a batch's answer counting once for each of its statements (the kill
   *  then comes after the whole batch that holds the statement counted to). The last of them still
   *  reaches its caller; every request after it fails. Resolves once the process has exited. */
  killAfterAnswers(answers: number): Promise<void>;
  /** Calls `listener` with every SQL request a bridge makes, in order, also one refused because
   *  the host is gone; a batch comes as its statements, each as the execute or select it stands
   *  for. */
  onRequest(listener: (request: SqlRequest) => void): void;
  /** Ends the host after its pending answers; removes the data folder when the harness made it. */
  stop(): Promise<void>;
}

export interface SqlRequest {
  window: string;
  op: string;
  args: unknown;
  /** The number of the request to the host that carried it, counted from 1 in the order sent:
   *  the statements of one batch share it. */
  request: number;
}

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const defaultProgram = path.join(repoRoot, 'build/src/services/sql/sql_test_host');
const appIdentifier = 'com.tolmark.sanvelora';

const operations: Record<string, string> = {
  'sql.load': 'load',
  'sql.execute': 'execute',
  'sql.select': 'select',
  'sql.close': 'close',
  'sql.batch': 'batch',
};

interface Answer {
  id: number;
  ok?: unknown;
  error?: string;
}

interface Pending {
  resolve(value: unknown): void;
  reject(reason: string): void;
  weight: number;
}

/** Each statement's query: one without a query runs the query of the one before it. */
export function batchQueries(statements: ReadonlyArray<{ query?: unknown }>): unknown[] {
  let query: unknown;
  return statements.map((statement) => (query = statement?.query ?? query));
}

/** A batch's statements as the requests they stand for; null for arguments of another shape. */
function batchStatements(args: unknown): Array<{ op: string; args: unknown }> | null {
  const { db, statements } = (args ?? {}) as { db?: unknown; statements?: unknown };
  if (!Array.isArray(statements)) return null;
  const queries = batchQueries(statements);
  return statements.map((statement: { values?: unknown; rows?: unknown }, i) => ({
    op: statement?.rows === true ? 'select' : 'execute',
    args: { db, query: queries[i], values: statement?.values },
  }));
}

export function sqlHostProgram(): string {
  return process.env.SANVELORA_SQL_TEST_HOST || defaultProgram;
}

export async function startSqlHost(options: SqlHostOptions = {}): Promise<SqlHost> {
  const program = sqlHostProgram();
  if (!existsSync(program)) {
    throw new Error(
      `SQL test host not found at ${program}: build the CMake target sql_test_host ` +
        `or point SANVELORA_SQL_TEST_HOST at it`,
    );
  }
  const ownDataDir = options.dataDir === undefined;
  const dataDir = options.dataDir ?? (await mkdtemp(path.join(tmpdir(), 'sanvelora-sql-')));

  const child = spawn(program, [], {
    env: { ...process.env, XDG_DATA_HOME: dataDir },
    stdio: ['pipe', 'pipe', 'pipe'],
  });
  try {
    await new Promise<void>((resolve, reject) => {
      child.once('spawn', resolve);
      child.once('error', reject);
    });
  } catch (error) {
    if (ownDataDir) await rm(dataDir, { recursive: true, force: true });
    throw new Error(`SQL test host ${program} could not start: ${String(error)}`, { cause: error });
  }
  return new RunningSqlHost(child, dataDir, ownDataDir);
}

class RunningSqlHost implements SqlHost {
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;
  private stderr = '';
  private exited: string | null = null;
  private readonly exit: Promise<void>;
  private stopping: Promise<void> | null = null;
  /** Answers still to be given before the host is killed; null when no kill is armed. */
  private answersBeforeKill: number | null = null;
  private killed = false;
  private readonly listeners: Array<(request: SqlRequest) => void> = [];
  /** SQL requests made so far, for SqlRequest.request. */
  private requests = 0;

  constructor(
    private readonly child: ChildProcess,
    readonly dataDir: string,
    private readonly ownDataDir: boolean,
  ) {
    child.stderr!.setEncoding('utf8');
    child.stderr!.on('data', (chunk: string) => {
      this.stderr = (this.stderr + chunk).slice(-4000);
    });
    createInterface({ input: child.stdout! }).on('line', (line) => this.receive(line));
    // A host killed or broken mid-test rejects what is still waiting instead of hanging the test.
    this.exit = new Promise((resolve) => {
      child.once('exit', (code, signal) => {
        this.exited = `the SQL test host exited (${signal ?? `code ${code}`})${this.stderr ? `: ${this.stderr.trim()}` : ''}`;
        for (const waiting of this.pending.values()) waiting.reject(this.exited);
        this.pending.clear();
        resolve();
      });
    });
    child.stdin!.on('error', () => undefined);
    this.holdProcess(false);
  }

  get appDataDir(): string {
    return path.join(this.dataDir, appIdentifier);
  }

  bridge(window = 'main'): HostBridge {
    return {
      invoke: (name: string, args?: unknown) => {
        if (name === 'backup_database_before_migration') return Promise.resolve(null);
        const op = operations[name];
        if (!op) return Promise.reject(`unknown command ${name}`);
        return this.request(window, op, args ?? {});
      },
    };
  }

  forgetWindow(window: string): Promise<void> {
    return this.send({ op: 'forget_window', window }).then(() => undefined);
  }

  killAfterAnswers(answers: number): Promise<void> {
    if (answers <= 0) this.kill();
    else this.answersBeforeKill = answers;
    return this.exit;
  }

  onRequest(listener: (request: SqlRequest) => void): void {
    this.listeners.push(listener);
  }

  stop(): Promise<void> {
    this.stopping ??= (async () => {
      this.holdProcess(true);
      if (this.exited === null) {
        this.child.stdin!.end();
        const timer = setTimeout(() => this.child.kill('SIGKILL'), 10_000);
        await this.exit;
        clearTimeout(timer);
      }
      if (this.ownDataDir) await rm(this.dataDir, { recursive: true, force: true });
    })();
    return this.stopping;
  }

  private request(window: string, op: string, args: unknown): Promise<unknown> {
    const request = ++this.requests;
    const statements = op === 'batch' ? batchStatements(args) : null;
    const requests = statements?.map((statement) => ({ window, ...statement, request })) ?? [{ window, op, args, request }];
    for (const each of requests) for (const listener of this.listeners) listener(each);
    return this.send({ op, args, window }, requests.length);
  }

  /** `weight`: how many answers the answer counts for (a batch's statements). */
  private send(message: Record<string, unknown>, weight = 1): Promise<unknown> {
    if (this.killed) return Promise.reject('the SQL test host was killed');
    if (this.exited !== null) return Promise.reject(this.exited);
    if (this.stopping !== null) return Promise.reject('the SQL test host is stopping');
    const id = this.nextId++;
    // Like the page bridge, a request says how many were still unanswered when it was sent.
    const inFlight = this.pending.size;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, weight });
      this.holdProcess(true);
      this.child.stdin!.write(`${JSON.stringify(inFlight > 0 ? { id, ...message, inFlight } : { id, ...message })}\n`);
    });
  }

  /** From here on nothing more reaches the host, so what it ran is exactly what it had been sent. */
  private kill(): void {
    this.answersBeforeKill = null;
    this.killed = true;
    this.child.kill('SIGKILL');
  }

  private receive(line: string): void {
    let answer: Answer;
    try {
      answer = JSON.parse(line) as Answer;
    } catch {
      return;
    }
    const waiting = this.pending.get(answer.id);
    if (!waiting) return;
    this.pending.delete(answer.id);
    if (this.answersBeforeKill !== null && (this.answersBeforeKill -= waiting.weight) <= 0) this.kill();
    if (this.pending.size === 0 && this.stopping === null) this.holdProcess(false);
    if (typeof answer.error === 'string') waiting.reject(answer.error);
    else waiting.resolve(answer.ok);
  }

  // An idle host must not keep Node alive (a test that forgets stop() still ends); a host with
  // answers outstanding must.
  private holdProcess(hold: boolean): void {
    const streams = [this.child.stdout, this.child.stderr, this.child.stdin] as unknown as Array<{
      ref?(): void;
      unref?(): void;
    }>;
    if (hold) {
      this.child.ref();
      for (const s of streams) s?.ref?.();
    } else {
      this.child.unref();
      for (const s of streams) s?.unref?.();
    }
  }
}

/** Makes `bridge` the page's host (globalThis.__host); answers a function that puts back the previous one. */
export function installHost(bridge: HostBridge): () => void {
  const previous = globalThis.__host;
  globalThis.__host = bridge;
  return () => {
    globalThis.__host = previous;
  };
}
