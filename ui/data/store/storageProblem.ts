// Why the data file cannot be written just now, as the database's own answers tell it: the disk
// that holds it is full, the file is read-only (its permissions, a read-only drive or mount), or
// another program holds its lock. Every statement of the window's connection reports its outcome
// here (connection.ts): a failure with one of these causes names it, and a change that was stored
// afterwards clears it. The screens show the cause while it lasts, so that the user learns once
// what stops the saving and what to do about it, beside each write's own message.

export type StorageProblem = 'diskFull' | 'readOnly' | 'locked';

const CAUSES: ReadonlyArray<readonly [RegExp, StorageProblem]> = [
  [/database or disk is full|SQLITE_FULL/i, 'diskFull'],
  [/attempt to write a readonly database|SQLITE_READONLY/i, 'readOnly'],
  [/database is locked|SQLITE_BUSY/i, 'locked'],
];

/** The cause an error of the SQL service names, or null for any other failure. */
export function storageProblemOf(error: unknown): StorageProblem | null {
  const text = String(error);
  for (const [pattern, problem] of CAUSES) if (pattern.test(text)) return problem;
  return null;
}

/** True when the database answered that another connection holds the lock it needs. */
export function isBusy(error: unknown): boolean {
  return /database is locked|database is busy|SQLITE_BUSY/i.test(String(error));
}

let current: StorageProblem | null = null;
const listeners = new Set<() => void>();

function setProblem(problem: StorageProblem | null): void {
  if (problem === current) return;
  current = problem;
  for (const listener of listeners) listener();
}

/** The cause that stops this window's writes, or null while they are stored. */
export function currentStorageProblem(): StorageProblem | null {
  return current;
}

/** Calls `listener` whenever the cause changes; answers the function that stops it. */
export function onStorageProblemChange(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** An operation on the file failed with `error`: its cause is named, if it is one of these. */
export function noteStorageFailure(error: unknown): void {
  const problem = storageProblemOf(error);
  if (problem) setProblem(problem);
}

/** A set-up of the file finished: it is written again. */
export function storageWorksAgain(): void {
  setProblem(null);
}

const TRANSACTION_BEGIN = /^\s*(BEGIN|SAVEPOINT)\b/i;
const TRANSACTION_COMMIT = /^\s*(COMMIT|END)\b/i;
const TRANSACTION_ROLLBACK = /^\s*ROLLBACK\b(?!\s+(TRANSACTION\s+)?TO\b)/i;
const NO_TRANSACTION = /no transaction is active/i;

export interface WriteWatch {
  /** A statement failed with `error`. */
  failed(query: string, error: unknown): void;
  /** An executed statement succeeded, changing `rowsAffected` rows. */
  executed(query: string, rowsAffected: number): void;
}

/** Follows the statements of one connection. A change counts as stored when a statement outside
 *  a transaction changed rows, or when a transaction that changed rows committed; a statement
 *  inside a transaction stores nothing until its COMMIT, and a read-only transaction (an
 *  export's snapshot) nothing at all, so neither clears the cause. */
export function watchWrites(): WriteWatch {
  let inTransaction = false;
  let changed = false;
  return {
    failed(query, error) {
      noteStorageFailure(error);
      // A ROLLBACK that fails finds no transaction (SQLite ends one itself when a full disk or
      // an I/O error stops its COMMIT); so does a COMMIT that says so.
      if (TRANSACTION_ROLLBACK.test(query) || NO_TRANSACTION.test(String(error))) {
        inTransaction = false;
        changed = false;
      }
    },
    executed(query, rowsAffected) {
      if (TRANSACTION_BEGIN.test(query)) {
        if (!inTransaction) changed = false;
        inTransaction = true;
      } else if (TRANSACTION_COMMIT.test(query) || TRANSACTION_ROLLBACK.test(query)) {
        const stored = inTransaction && changed && TRANSACTION_COMMIT.test(query);
        inTransaction = false;
        changed = false;
        if (stored) setProblem(null);
      } else if (rowsAffected > 0) {
        if (inTransaction) changed = true;
        else setProblem(null);
      }
    },
  };
}
