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
}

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
      const outcome = {
        rowsAffected: Number(result?.rowsAffected ?? 0),
        lastInsertId: Number(result?.lastInsertId ?? 0),
      };
      writes.executed(query, outcome.rowsAffected);
      return outcome;
    },
  };
}
