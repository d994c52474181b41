// The database object: the connection text the host's SQL service gave for "sqlite:patients.db",
// with the two operations the data store runs on it. This module is the only one that speaks to
// the SQL service; everything else in ui/data goes through a `Database` (or the gated helpers of
// db.ts, which hand it out once the set-up has run).
import { invoke, invokeInParts, type PartReader } from '../../host';

import type { SqlValue } from '../common/sqlValue';
import { isBusy, noteStorageFailure, watchWrites } from './storageProblem';

export type { SqlValue } from '../common/sqlValue';

/** A result row, keyed by column name or alias; integers and reals arrive as numbers. */
export type Row = Record<string, unknown>;

export interface ExecuteResult {
  rowsAffected: number;
  lastInsertId: number;
}

/** Rows read a part at a time: `next` gives the next rows in order, then null; `cancel` lets go
 *  of the rest. */
export type RowParts<T = Row> = PartReader<T>;

export interface Database {
  /** The connection text by which the SQL service knows this database. */
  readonly path: string;
  select<T = Row>(query: string, values?: readonly SqlValue[]): Promise<T[]>;
  /** The rows of `select`, read a part at a time: a large result is then never whole in the page. */
  selectInParts<T = Row>(query: string, values?: readonly SqlValue[]): RowParts<T>;
  execute(query: string, values?: readonly SqlValue[], options?: ExecuteOptions): Promise<ExecuteResult>;
  /** Runs the statements in order in one request, none of another request between them, and
   *  gives one result a statement: its rows when it answers rows, else what it changed. The first
   *  statement that fails rejects the batch with its error text: the ones before it stay done (in
   *  a transaction, until it is rolled back), the ones after it do not run. */
  batch(statements: readonly BatchStatement[]): Promise<BatchResult[]>;
}

/** One statement of a batch: `rows` true when it answers its rows, as `select` does. */
export interface BatchStatement {
  query: string;
  values?: readonly SqlValue[];
  rows?: boolean;
}

/** A batch statement's result: its rows, or what it changed. */
export type BatchResult = Row[] | ExecuteResult;

export interface ExecuteOptions {
  /** False: while another connection holds the file's write lock the statement fails as busy at
   *  once instead of waiting for it (a BEGIN IMMEDIATE that its caller retries). */
  waitsForLock?: boolean;
}

export const DATABASE_URL = 'sqlite:patients.db';

/** Opens (creating when missing) the database through the SQL service. Rejects with the
 *  service's error text (a new file in a folder that cannot be written fails here). */
export async function openDatabase(url: string = DATABASE_URL): Promise<Database> {
  try {
    return databaseAt(await invoke<string>('sql.load', { db: url }));
  } catch (error) {
    noteStorageFailure(error);
    throw error;
  }
}

/** Closes the window's connection, once the statements sent before have run. */
export async function closeDatabase(db: Database): Promise<void> {
  await invoke('sql.close', { db: db.path });
}

/** The database object for a connection text the SQL service already answered. Its statements'
 *  outcomes tell whether the file can be written (storageProblem.ts). */
export function databaseAt(path: string): Database {
  const writes = watchWrites();
  return {
    path,
    async select<T = Row>(query: string, values: readonly SqlValue[] = []): Promise<T[]> {
      try {
        return await invoke<T[]>('sql.select', { db: path, query, values: [...values] });
      } catch (error) {
        writes.failed(query, error);
        throw error;
      }
    },
    selectInParts<T = Row>(query: string, values: readonly SqlValue[] = []): RowParts<T> {
      return invokeInParts<T>('sql.select', { db: path, query, values: [...values] });
    },
    async execute(query: string, values: readonly SqlValue[] = [], options: ExecuteOptions = {}): Promise<ExecuteResult> {
      let result: Partial<ExecuteResult> | null;
      const lockWait = options.waitsForLock === false ? { waitsForLock: false } : {};
      try {
        result = await invoke<Partial<ExecuteResult> | null>('sql.execute', { db: path, query, values: [...values], ...lockWait });
      } catch (error) {
        // A try that may not wait for the lock is its caller's to repeat and to report.
        if (!(options.waitsForLock === false && isBusy(error))) writes.failed(query, error);
        throw error;
      }
      const outcome = executeResultOf(result);
      writes.executed(query, outcome.rowsAffected);
      return outcome;
    },
    async batch(statements: readonly BatchStatement[]): Promise<BatchResult[]> {
      let results: unknown[];
      try {
        results = await invoke<unknown[]>('sql.batch', { db: path, statements: statements.map(batchMember) });
      } catch (error) {
        // The answer does not tell which statement failed: its cause is noted all the same.
        writes.failed('', error);
        throw error;
      }
      return statements.map(({ query, rows }, i) => {
        if (rows) return results[i] as Row[];
        const outcome = executeResultOf(results[i] as Partial<ExecuteResult> | null);
        writes.executed(query, outcome.rowsAffected);
        return outcome;
      });
    },
  };
}

/** A statement as the request carries it: one that runs the query of the statement before it
 *  leaves the query out, so that a run of rows sends its text once, not once a row. */
function batchMember({ query, values = [], rows }: BatchStatement, i: number, all: readonly BatchStatement[]) {
  return { ...(i > 0 && all[i - 1].query === query ? {} : { query }), values, ...(rows ? { rows } : {}) };
}

function executeResultOf(result: Partial<ExecuteResult> | null | undefined): ExecuteResult {
  return {
    rowsAffected: Number(result?.rowsAffected ?? 0),
    lastInsertId: Number(result?.lastInsertId ?? 0),
  };
}
