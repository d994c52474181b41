// The kind of value each column of a backup row may hold, and the check of a document's rows
// against them before anything is written. The kinds come from the tables' column definitions
// (tables/): the declared type, whether it is a key or a reference, and whether the text holds JSON.
//
// A row holds its stored values as the SQL service gives them: numbers, texts or null. What the
// import would write as something other than what the file says is refused: an object, a list or
// a switch (true, false) where text or a number belongs, and a row id or a reference to one that is
// no whole number. A number in a text column is written as its text, as the database itself
// would, and the upgrade of older files puts numbers there (form values such as a weight). Text
// in a numeric column is kept as text by the database, as a stored row of an older database can
// hold it, so it is not refused. Null, or a missing member, is fine everywhere: the import's own
// rules decide what it means (the column's fallback, a null, or a row skipped as the table's
// rules say).
//
// A value the store cannot keep as the file gives it refuses the file too, naming its table, row
// and field: a number that is not finite (JSON's 1e309 reads as infinity, which no column keeps
// and which would be stored as null or a default, changing an amount in silence), also inside a
// JSON value, and a JSON value nested deeper than MAX_JSON_DEPTH.
import { type Column, tableDefinition } from '../tables';
import { BACKUP_TABLES, type BackupData, type BackupTable, InvalidBackupError, isRecord, type UnstorableValue } from './format';
import { IMPORT_COLUMNS } from './importColumns';

export type ColumnKind = 'id' | 'integer' | 'real' | 'text' | 'json';

/** The kind of a column from its definition: an INTEGER key or reference holds a row id. */
function kindOf(column: Column): ColumnKind {
  if (column.json) return 'json';
  if (column.type === 'INTEGER') return column.primaryKey || column.refersTo ? 'id' : 'integer';
  if (column.type === 'REAL') return 'real';
  return 'text';
}

const KINDS = Object.fromEntries(
  BACKUP_TABLES.map((table) => [table, new Map(tableDefinition(table).columns.map((column) => [column.name, kindOf(column)]))]),
) as Record<BackupTable, Map<string, ColumnKind>>;

/** The kind of a column the import writes; a column the schema does not define is a fault of
 *  this program, not of the file. */
export function columnKind(table: BackupTable, column: string): ColumnKind {
  const kind = KINDS[table].get(column);
  if (kind === undefined) throw new Error(`The schema defines no column "${column}" of "${table}"`);
  return kind;
}

function holds(kind: ColumnKind, value: unknown): boolean {
  switch (kind) {
    case 'id':
      return Number.isSafeInteger(value) || (typeof value === 'string' && /^\d+$/.test(value));
    case 'integer':
      return typeof value === 'number' || typeof value === 'string' || typeof value === 'boolean';
    case 'real':
    case 'text':
      return typeof value === 'number' || typeof value === 'string';
    case 'json':
      return typeof value === 'number' || typeof value === 'string' || typeof value === 'object';
  }
}

/** The deepest nesting of lists and objects a stored JSON value may have: the database's own JSON
 *  functions read no deeper. */
export const MAX_JSON_DEPTH = 1000;

/** What keeps a value from being stored as it is, or null. Walks a JSON value without recursion,
 *  so that a value nested a hundred thousand levels deep is measured, not a stack overflow. */
function unstorable(value: unknown): UnstorableValue['problem'] | null {
  const pending: Array<[unknown, number]> = [[value, 0]];
  while (pending.length > 0) {
    const [item, depth] = pending.pop()!;
    if (typeof item === 'number') {
      if (!Number.isFinite(item)) return 'number';
    } else if (typeof item === 'object' && item !== null) {
      if (depth >= MAX_JSON_DEPTH) return 'depth';
      for (const member of Array.isArray(item) ? item : Object.values(item)) pending.push([member, depth + 1]);
    }
  }
  return null;
}

const UNSTORABLE: Record<UnstorableValue['problem'], string> = {
  number: 'a number too large to be stored as it is',
  depth: `a value nested more than ${MAX_JSON_DEPTH} levels deep`,
};

const EXPECTED: Record<ColumnKind, string> = {
  id: 'a whole number',
  integer: 'a number',
  real: 'a number',
  text: 'text',
  json: 'JSON text',
};

function describe(value: unknown): string {
  if (Array.isArray(value)) return 'a list';
  if (typeof value === 'object') return 'an object';
  if (typeof value === 'boolean') return `the switch ${String(value)}`;
  return `${typeof value === 'number' ? 'the number' : 'the text'} ${JSON.stringify(value)}`;
}

/** The columns of a table that the import reads from its rows: the id and every column it writes. */
function checkedColumns(table: BackupTable): readonly string[] {
  return ['id', ...IMPORT_COLUMNS[table].map((column) => column.name)];
}

/** Checks the rows of every table of a document at the current version: each table present is a
 *  list of row objects, and each member that the import reads holds a value of its column's kind.
 *  Members of other names (legacy columns) are passed over, as the import passes them over. Fails
 *  with `InvalidBackupError` naming the first table, row and column at fault. */
export function checkBackupRows(data: BackupData): void {
  for (const table of BACKUP_TABLES) {
    const rows = data[table];
    if (rows === undefined || rows === null) continue;
    if (!Array.isArray(rows)) throw notAList(table);
    rows.forEach((row: unknown, index) => checkBackupRow(table, row, index + 1));
  }
}

/** The failure of a table member that is neither absent nor a list. */
export function notAList(table: BackupTable): InvalidBackupError {
  return new InvalidBackupError(`its "${table}" is not a list of rows`);
}

const CHECKED_COLUMNS = Object.fromEntries(BACKUP_TABLES.map((table) => [table, checkedColumns(table)])) as Record<
  BackupTable,
  readonly string[]
>;

/** Checks one entry of a table, the `number`-th counting from 1, as `checkBackupRows` does. */
export function checkBackupRow(table: BackupTable, row: unknown, number: number): void {
  if (!isRecord(row)) throw new InvalidBackupError(`entry ${number} of its "${table}" is not a row`);
  for (const column of CHECKED_COLUMNS[table]) {
    if (!Object.prototype.hasOwnProperty.call(row, column)) continue;
    const value = row[column];
    if (value === null || value === undefined) continue;
    const kind = columnKind(table, column);
    const where = () => `row ${number} of "${table}"${row.id === undefined ? '' : ` (id ${JSON.stringify(row.id)})`}: "${column}" holds`;
    if (!holds(kind, value)) throw new InvalidBackupError(`${where()} ${describe(value)} where ${EXPECTED[kind]} belongs`);
    const problem = typeof value === 'string' ? null : unstorable(value);
    if (problem !== null) {
      throw new InvalidBackupError(`${where()} ${UNSTORABLE[problem]}`, { table, row: number, field: column, problem });
    }
  }
}
