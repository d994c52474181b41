// The file's write lock, as the window's writes take it, and what the window's reads do while a
// write waits for it. Another window or another program may hold the lock for a while (a large
// import, a program that opened the file): the write then keeps its place among the window's
// writes and tries again, while the reads asked behind it go on and show what is committed.
//
// A BEGIN IMMEDIATE that finds the lock taken answers at once (the SQL service is asked not to
// wait), so the connection is never held by the wait. Between two tries the reads held behind the
// window's writes are let through; before each try the write waits until those reads have ended,
// so that nothing but the write's own statements reaches the connection once its transaction is
// open (the SQL service runs one connection per window, and a read sent then would join it).
import type { Database } from './connection';
import { isBusy, noteStorageFailure } from './storageProblem';

const BUSY_WAIT_LIMIT_MS = 60_000;
/** How long a held lock goes unreported: a write of another window ends well within it. */
const BUSY_REPORTED_AFTER_MS = 5_000;

function pause(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Repeats `attempt` while the database answers that another connection holds its lock, for up
 *  to a minute. Two windows opening a new file at the same moment can meet this in the open
 *  itself (switching a new file to WAL). */
export async function whileBusy<T>(attempt: () => Promise<T>): Promise<T> {
  const started = Date.now();
  for (let delay = 10; ; delay = Math.min(delay * 2, 250)) {
    try {
      return await attempt();
    } catch (error) {
      if (!isBusy(error) || Date.now() - started > BUSY_WAIT_LIMIT_MS) throw error;
      await pause(delay);
    }
  }
}

/** Reads waiting behind the window's writes; each is started when a write begins to wait for the
 *  lock, unless the writes ended first. */
const heldReads = new Set<() => void>();
/** Reads started past the window's writes that have not ended yet. */
const readsPastWrites = new Set<Promise<unknown>>();
let readsMayPass = false;

function startPastWrites(read: () => Promise<unknown>): void {
  const running = Promise.resolve()
    .then(read)
    .then(
      () => undefined,
      () => undefined,
    );
  readsPastWrites.add(running);
  void running.then(() => readsPastWrites.delete(running));
}

/** Starts `read` as soon as a write of the window waits for the lock (at once when one waits
 *  now). `read` is called at most once; it is not called after the function answered here. */
export function passWhileAWriteWaits(read: () => Promise<unknown>): () => void {
  let passed = false;
  const pass = () => {
    if (passed) return;
    passed = true;
    startPastWrites(read);
  };
  if (readsMayPass) {
    pass();
    return () => undefined;
  }
  heldReads.add(pass);
  return () => {
    passed = true;
    heldReads.delete(pass);
  };
}

function letReadsPass(): void {
  readsMayPass = true;
  const waiting = [...heldReads];
  heldReads.clear();
  for (const pass of waiting) pass();
}

/** Holds the reads again and resolves once those let through have ended. */
async function holdReads(): Promise<void> {
  readsMayPass = false;
  while (readsPastWrites.size > 0) await Promise.all(readsPastWrites);
}

/** Takes the write lock with BEGIN IMMEDIATE, trying again while another connection holds it, for
 *  up to a minute. With `readsMeanwhile`, the window's reads go on between the tries. A wait of
 *  more than a few seconds is reported as the file's lock held elsewhere (storageProblem.ts). */
export async function takeWriteLock(db: Database, { readsMeanwhile }: { readsMeanwhile: boolean }): Promise<void> {
  const started = Date.now();
  let reported = false;
  for (let delay = 2; ; delay = Math.min(delay * 2, 100)) {
    if (readsMeanwhile) await holdReads();
    try {
      await db.execute('BEGIN IMMEDIATE', [], { waitsForLock: false });
      return;
    } catch (error) {
      // Any other failure the connection has reported itself.
      if (!isBusy(error)) throw error;
      const waited = Date.now() - started;
      if (waited > BUSY_WAIT_LIMIT_MS || (!reported && waited >= BUSY_REPORTED_AFTER_MS)) {
        reported = true;
        noteStorageFailure(error);
      }
      if (waited > BUSY_WAIT_LIMIT_MS) throw error;
    }
    if (readsMeanwhile) letReadsPass();
    await pause(delay);
  }
}
