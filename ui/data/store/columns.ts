// Reading and changing the columns of existing tables, for the set-up only. Table and column
// names spliced into ALTER and DROP statements come from the set-up's own fixed lists (schema.ts
// and legacy.ts), never from a caller; the reads bind them as parameters.
import type { Database } from './connection';

export interface IndexInfo {
  name: string;
  unique: boolean;
  partial: boolean;
  /** 'c' for CREATE INDEX, 'u' for a UNIQUE constraint, 'pk' for the primary key. */
  origin: string;
  /** The indexed column names in order; null for an expression. */
  columns: Array<string | null>;
}

export async function columnNames(db: Database, table: string): Promise<string[]> {
  const rows = await db.select<{ name: string }>('SELECT name FROM pragma_table_info($1)', [table]);
  return rows.map((row) => row.name);
}

export async function indexesOf(db: Database, table: string): Promise<IndexInfo[]> {
  const list = await db.select<{ name: string; unique: number; origin: string; partial: number }>(
    'SELECT name, "unique", origin, partial FROM pragma_index_list($1)',
    [table],
  );
  const indexes: IndexInfo[] = [];
  for (const entry of list) {
    const info = await db.select<{ name: string | null }>(
      'SELECT name FROM pragma_index_info($1) ORDER BY seqno',
      [entry.name],
    );
    indexes.push({
      name: entry.name,
      unique: Number(entry.unique) === 1,
      partial: Number(entry.partial) === 1,
      origin: entry.origin,
      columns: info.map((column) => column.name),
    });
  }
  return indexes;
}

/** Appends the column with the definition given, unless the table has a column of exactly that
 *  name. `known` spares the read when the caller holds the table's current column list. */
export async function addColumnIfMissing(
  db: Database,
  table: string,
  column: string,
  definition: string,
  known?: string[],
): Promise<boolean> {
  const present = known ?? (await columnNames(db, table));
  if (present.includes(column)) return false;
  await db.execute(`ALTER TABLE ${table} ADD COLUMN ${column} ${definition}`);
  known?.push(column);
  return true;
}

function mentions(sql: string | null, column: string): boolean {
  if (!sql) return false;
  return new RegExp(`(^|[^A-Za-z0-9_])"?${column}"?([^A-Za-z0-9_]|$)`, 'i').test(sql);
}

/** Drops every index made by CREATE INDEX that uses the column, as a key, in an expression or in
 *  a partial index's condition: SQLite refuses to drop a column such an index still uses. */
export async function dropIndexesUsingColumn(db: Database, table: string, column: string): Promise<void> {
  const indexes = await indexesOf(db, table);
  for (const index of indexes) {
    if (index.origin !== 'c') continue;
    let uses = index.columns.includes(column);
    if (!uses && (index.partial || index.columns.includes(null))) {
      const rows = await db.select<{ sql: string | null }>(
        "SELECT sql FROM sqlite_master WHERE type = 'index' AND name = $1",
        [index.name],
      );
      uses = mentions(rows[0]?.sql ?? null, column);
    }
    if (uses) await db.execute(`DROP INDEX IF EXISTS "${index.name.replaceAll('"', '""')}"`);
  }
}

/** Drops the column when the table still has it, after the indexes that use it. */
export async function dropColumnIfPresent(db: Database, table: string, column: string): Promise<void> {
  if (!(await columnNames(db, table)).includes(column)) return;
  await dropIndexesUsingColumn(db, table, column);
  await db.execute(`ALTER TABLE ${table} DROP COLUMN ${column}`);
}

/** Renames `from` to `to` when the table still has `from`. When the table already has both (a
 *  file where the newer column was added beside the old one), the old values fill the gaps of
 *  the new column and the old column is dropped, so the step neither fails nor loses a value. */
export async function renameColumnIfPresent(
  db: Database,
  table: string,
  from: string,
  to: string,
): Promise<void> {
  const present = await columnNames(db, table);
  if (!present.includes(from)) return;
  await dropIndexesUsingColumn(db, table, from);
  if (present.includes(to)) {
    await db.execute(`UPDATE ${table} SET ${to} = ${from} WHERE ${to} IS NULL AND ${from} IS NOT NULL`);
    await db.execute(`ALTER TABLE ${table} DROP COLUMN ${from}`);
    return;
  }
  await db.execute(`ALTER TABLE ${table} RENAME COLUMN ${from} TO ${to}`);
}
