// The window's database handle and the gate every data operation passes before its first
// statement. The first caller in a window starts the set-up; callers that arrive while it runs
// wait for its outcome, so nothing else of this window reaches the database meanwhile. `select`
// and `execute` here are the way data modules run SQL: they pass the gate, then use the handle.
import { type Database, DATABASE_URL, type ExecuteResult, openDatabase, type Row, type SqlValue } from './connection';
import { getDeviceId, reloadDeviceId } from './device';
import { runPreMigrationBackup } from './preMigrationBackup';
import { runSetupSteps } from './setup';
import { hasSetUpMark } from './setupMark';
import { storageProblemOf, storageWorksAgain } from './storageProblem';
import { takeWriteLock, whileBusy } from './writeLock';

let handle: Database | null = null;
let running: Promise<void> | null = null;
let skipsMarkedFile = false;

/** Lets this window's set-up skip its steps on a file that carries this version's mark of a
 *  finished set-up (setupMark.ts): for the settings and growth-chart windows, which the main
 *  window opens once its own start has set the file up. The main window never calls it, so every
 *  start of the program still runs each step, upgrading and repairing the file. A file without
 *  the mark (not set up yet, set up by another version, in a factory reset) gets the whole
 *  set-up here too. Call it before the window's first data operation. */
export function skipSetUpOfMarkedFile(): void {
  skipsMarkedFile = true;
}

/** Passes the gate: resolves at once when the database is open and set up in this window,
 *  otherwise waits for the set-up (starting it when none runs). */
export function initDatabase(): Promise<void> {
  if (running) return running;
  if (handle) return Promise.resolve();
  const attempt = setUp();
  running = attempt;
  const clear = () => {
    if (running === attempt) running = null;
  };
  attempt.then(clear, clear);
  return attempt;
}

/** Passes the gate and gives the handle. */
export async function getDb(): Promise<Database> {
  for (;;) {
    await initDatabase();
    if (handle && !running) return handle;
  }
}

export async function select<T = Row>(query: string, values?: readonly SqlValue[]): Promise<T[]> {
  return (await getDb()).select<T>(query, values);
}

export async function execute(query: string, values?: readonly SqlValue[]): Promise<ExecuteResult> {
  return (await getDb()).execute(query, values);
}

/** Lets go of the handle without closing it, so that the next gated call runs the whole set-up
 *  again (the factory reset does this after dropping the tables). */
export function forgetDatabaseHandle(): void {
  handle = null;
}

/** The user's Retry while a cause stops the writes (storageProblem.ts): one statement that writes
 *  and changes nothing, the device id's settings row replaced by itself. (REPLACE deletes the row
 *  and inserts it again under a new row id, so pages are written; an UPDATE to the same value
 *  writes none, and would pass on a full disk.) The SQL service opens anew a file that it could
 *  only read before it writes, so this succeeds once the cause is gone and the cause is cleared;
 *  while it lasts, it fails with the cause named again (connection.ts reports both outcomes). */
export async function tryWritingAgain(): Promise<void> {
  await execute("REPLACE INTO settings (key, value) SELECT key, value FROM settings WHERE key = 'device_id'");
}

async function setUp(): Promise<void> {
  await runPreMigrationBackup();
  const db = await whileBusy(() => openDatabase(DATABASE_URL));
  // From here on the handle counts as ready once this set-up ends, even when a step fails: the
  // window then works on the file as it was, and its next start tries the set-up again. (A file
  // that cannot be written is the exception, openForReadingOrFail.)
  handle = db;
  try {
    if (!(skipsMarkedFile && (await foundSetUpDone(db)))) await runSetupInTransaction(db);
  } catch (error) {
    await openForReadingOrFail(db, error);
    return;
  }
  storageWorksAgain();
  console.log('Database initialized successfully');
}

/** After the steps failed because the file cannot be written (storageProblem.ts): a file this
 *  version has set up completely is opened for reading, so that the practice's records show and
 *  only writes fail while the cause lasts. A file that still needs its set-up cannot be read
 *  safely before it: the set-up fails and leaves no handle, so that the next gated call tries
 *  the set-up again. Any other failure fails the set-up as it is. */
async function openForReadingOrFail(db: Database, error: unknown): Promise<void> {
  const problem = storageProblemOf(error);
  if (problem === null) throw error;
  if (await carriesFinishedSetUp(db).catch(() => false)) {
    console.warn(`[data] the data file cannot be written (${problem}); it is open for reading:`, error);
    return;
  }
  handle = null;
  throw error;
}

/** The check of a window that may skip the steps, in place of them on a marked file: what an
 *  earlier page left open on the connection is ended as before the steps, then the mark is read
 *  and the stored device id cached, as the steps would. A marked file without a device id gets
 *  the steps all the same. */
async function foundSetUpDone(db: Database): Promise<boolean> {
  await rollBackLeftoverTransaction(db);
  return carriesFinishedSetUp(db);
}

/** Whether the file carries this version's mark and a device id, which is then cached. */
async function carriesFinishedSetUp(db: Database): Promise<boolean> {
  if (!(await whileBusy(() => hasSetUpMark(db)))) return false;
  await reloadDeviceId(db);
  return getDeviceId() !== '';
}

const NO_TRANSACTION = /no transaction is active/i;

/** Ends a transaction that an earlier page of this window left open on the connection, which the
 *  SQL service keeps per window label: a page reloaded, or a window closed and opened again under
 *  its label, in the middle of its set-up, before the host let go of the connection. BEGIN would
 *  then fail, and every later write of the window would join that transaction, seen by no other
 *  window and lost with it. Nothing of this page holds a transaction here (every other call waits
 *  at the gate), so what is open is that leftover, and its half-made set-up is made again below. */
async function rollBackLeftoverTransaction(db: Database): Promise<void> {
  try {
    await db.execute('ROLLBACK');
  } catch (error) {
    if (!NO_TRANSACTION.test(String(error))) throw error;
  }
}

/** The set-up's steps in one transaction, after what an earlier page left open is ended. When
 *  they fail, the device id they may have made is not stored: the one the file holds is cached. */
async function runSetupInTransaction(db: Database): Promise<void> {
  await rollBackLeftoverTransaction(db);
  try {
    await inImmediateTransaction(db, () => runSetupSteps(db));
  } catch (error) {
    await reloadDeviceId(db).catch(() => undefined);
    throw error;
  }
}

/** Runs `work` inside BEGIN IMMEDIATE … COMMIT on the connection: committed when it returns,
 *  rolled back when it (or the COMMIT) fails, and the failure handed on. BEGIN waits while another
 *  connection holds the write lock; with `readsMeanwhile` the window's reads go on during that
 *  wait (writeLock.ts), which the set-up, with every read waiting for it, does not ask. */
export async function inImmediateTransaction<T>(
  db: Database,
  work: () => Promise<T>,
  { readsMeanwhile = false }: { readsMeanwhile?: boolean } = {},
): Promise<T> {
  await takeWriteLock(db, { readsMeanwhile });
  try {
    const result = await work();
    await db.execute('COMMIT');
    return result;
  } catch (error) {
    // The original error is the one worth reporting; a failed ROLLBACK (SQLite ends a transaction
    // itself when a full disk stops its COMMIT) adds nothing.
    await db.execute('ROLLBACK').catch(() => undefined);
    throw error;
  }
}
