// The window's actions and the order they run in. Every function of the data store's public
// surface (../index.ts) is one action of the window:
//  - a write (`asOneAction`) runs whole inside one BEGIN IMMEDIATE … COMMIT on the window's
//    connection: cut off anywhere (a failing statement, the window closed, the power gone), the
//    file holds either all of it or none of it;
//  - a write waits until every action asked before it has ended, reads included, and nothing else
//    of the window reaches the connection while it runs: the SQL service keeps one connection per
//    window, so a statement of another flow sent meanwhile would join the transaction and be
//    committed or rolled back with it;
//  - a read (`afterWrites`) waits for the writes asked before it, so that it never sees half of
//    one, and runs beside other reads; while a write waits for the file's lock, which another
//    window or program holds, the reads behind it go on and show what is committed (writeLock.ts).
// The writes' own statements go straight to the connection (db.ts), never through this order:
// an action that waited for itself would never end. So the modules behind the surface call each
// other directly, and only the surface wraps; besides it, only work that no action waits for takes
// a turn of its own (a visit's calendar work, the export's snapshot).
import type { Database } from './connection';
import { getDb, inImmediateTransaction } from './db';
import { passWhileAWriteWaits } from './writeLock';

/** Settles when the last write asked so far has ended, however it ended. */
let writesEnd: Promise<unknown> = Promise.resolve();
/** The reads asked since the last write was asked; the next write waits for them. */
const readsSinceLastWrite = new Set<Promise<unknown>>();

function settled(promise: Promise<unknown>): Promise<void> {
  return promise.then(
    () => undefined,
    () => undefined,
  );
}

/** Runs `read` once the writes asked before it have ended, or sooner when one of them waits for
 *  the file's lock. */
export function afterWrites<T>(read: () => Promise<T>): Promise<T> {
  const running = new Promise<T>((resolve, reject) => {
    let reading: Promise<T> | null = null;
    const start = () => {
      if (reading === null) {
        reading = Promise.resolve().then(read);
        reading.then(resolve, reject);
      }
      return reading;
    };
    const withdraw = passWhileAWriteWaits(start);
    void writesEnd.then(() => {
      withdraw();
      start();
    });
  });
  const done = settled(running);
  readsSinceLastWrite.add(done);
  void done.then(() => readsSinceLastWrite.delete(done));
  return running;
}

/** Runs `work` alone, once everything asked before it has ended: nothing else of the window
 *  reaches the connection until it ends. For the operations that keep their own transactions or
 *  none (the export's snapshot, the import, the factory reset). */
export function alone<T>(work: () => Promise<T>): Promise<T> {
  const before = Promise.all([writesEnd, ...readsSinceLastWrite]);
  readsSinceLastWrite.clear();
  const running = before.then(() => work());
  writesEnd = settled(running);
  return running;
}

/** Runs `work` alone and as one transaction: committed when it returns, rolled back when it (or
 *  the COMMIT) fails, and the failure handed on. `work` runs its statements through db.ts or the
 *  handle it is given, never through the public surface. */
export function asOneAction<T>(work: (db: Database) => Promise<T>): Promise<T> {
  return alone(async () => {
    const db = await getDb();
    return inImmediateTransaction(db, () => work(db), { readsMeanwhile: true });
  });
}

/** Resolves once every write asked so far has ended; for work started by a write that must not
 *  run before that write is stored (a visit's calendar event), and must not hold up later ones. */
export function whenWritesEnded(): Promise<void> {
  return settled(writesEnd);
}

/** `write` as an action of the public surface. */
export function oneAction<A extends unknown[], R>(write: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  return (...args) => asOneAction(() => write(...args));
}

/** `read` as a read of the public surface. */
export function oneRead<A extends unknown[], R>(read: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  return (...args) => afterWrites(() => read(...args));
}

/** `operation` as a public operation that runs alone, keeping its own transactions. */
export function runsAlone<A extends unknown[], R>(operation: (...args: A) => Promise<R>): (...args: A) => Promise<R> {
  return (...args) => alone(() => operation(...args));
}
