// The terms each table file is written in: a column's SQL definition, when it reached its table,
// and what the backup import and the sync exchange do with it. The set-up's CREATE TABLE text and
// the columns it adds to older files, the row types, the import's column list and the sync lists
// are all derived from these, so that a column is described once, in its table's file.
import type { TextKind } from '../../typedText/cleanText';
import type { SqlValue } from '../common/sqlValue';

export type SqlType = 'INTEGER' | 'REAL' | 'TEXT' | 'DATETIME';

/** When a column reached its table:
 *  - 'created': it is written in the table's CREATE TABLE;
 *  - 'added': the set-up's column step appends it to a table that lacks it, in the order of the
 *    table's file, so a new file gets it right after its CREATE TABLE;
 *  - 'addedAfterVisitSubjects': the same, but after the legacy visit-subject steps, which may
 *    rename older columns into its name. */
export type Since = 'created' | 'added' | 'addedAfterVisitSubjects';

/** What the sync exchange does with a column of an incoming row: 'taken' stores it when the row
 *  first arrives; 'replaced' also writes it over the stored value when the row is already here
 *  (in a table whose merge updates). A column with neither is left to this database. */
export type SyncRule = 'taken' | 'replaced';

/** A column holding the row id of a row of another table. In a backup that id is the backup's
 *  own, which the import rewrites to the local id of the same record. */
export interface Reference {
  readonly table: string;
  /** The row cannot stand without the one it names: a row naming a record the import skipped,
   *  or one the backup does not hold, is skipped too. */
  readonly parent?: true;
  /** The column beside it that copies the named row's sync id. */
  readonly syncIdIn?: string;
}

export interface Column {
  readonly name: string;
  readonly type: SqlType;
  readonly notNull?: true;
  /** The default as SQL text: a literal ("0", "'simple'") or CURRENT_TIMESTAMP. */
  readonly default?: string;
  /** The row id (INTEGER PRIMARY KEY AUTOINCREMENT) or a text key (TEXT PRIMARY KEY). */
  readonly primaryKey?: true;
  readonly unique?: true;
  readonly collate?: 'NOCASE';
  /** Enforced as a foreign key on the named table's id. */
  readonly foreignKey?: string;
  /** 'created' when left out. */
  readonly since?: Since;
  /** For a created column that tables made by older releases lack: the set-up appends it there,
   *  with its own definition (true) or with the one given (ALTER TABLE cannot add every
   *  constraint a CREATE TABLE can). */
  readonly addedToOlder?: true | string;
  /** What the import and the sync merge store when an incoming row lacks the member or holds
   *  null; null when left out. */
  readonly fallback?: SqlValue;
  /** Text holding JSON: an object or a list in a backup row is stored as its JSON text. */
  readonly json?: true;
  /** Text a person typed, of a one-line ('line') or a multi-line ('lines') field: what the
   *  import, the sync merge and the data store's writes keep of it (typedText/cleanText.ts). */
  readonly text?: TextKind;
  readonly sync?: SyncRule;
  readonly refersTo?: Reference;
}

/** How the backup import writes a table's rows (the importers are in backup/import.ts):
 *  - 'bySyncId': a record recognised by its sync id, kept when already here;
 *  - 'detail': the findings row of a visit service, one per service;
 *  - 'childOfPatient': a row of a patient, added to a patient already here only when that
 *    patient has no such row;
 *  - 'event': an event of the log, stored once;
 *  - 'suggestion': a learned term, merged with the same term here;
 *  - 'scheduleDose': a dose of the practice's vaccine schedule, replacing the dose of its id. */
export type Importer = 'bySyncId' | 'detail' | 'childOfPatient' | 'event' | 'suggestion' | 'scheduleDose';

export interface TableDefinition {
  readonly name: string;
  readonly columns: readonly Column[];
  /** Table constraints, written after the columns in CREATE TABLE. */
  readonly constraints?: readonly string[];
  /** None for a table the backup does not hold. */
  readonly importer?: Importer;
  /** The entity type under which the log records the events of the table's rows. */
  readonly events?: string;
  /** For a table the sync exchange lists and merges: what merging a row whose sync id is already
   *  here does, 'update' its replaced columns or 'ignore' it. */
  readonly sync?: 'update' | 'ignore';
}

/** The column's definition as CREATE TABLE writes it. */
export function columnDefinition(column: Column): string {
  const parts = [column.name, column.type];
  if (column.primaryKey) parts.push(column.type === 'INTEGER' ? 'PRIMARY KEY AUTOINCREMENT' : 'PRIMARY KEY');
  if (column.notNull) parts.push('NOT NULL');
  if (column.unique) parts.push('UNIQUE');
  if (column.collate) parts.push(`COLLATE ${column.collate}`);
  if (column.default !== undefined) parts.push(`DEFAULT ${column.default}`);
  if (column.foreignKey) parts.push(`REFERENCES ${column.foreignKey}(id)`);
  return parts.join(' ');
}

/** The column's definition as the set-up appends it to a table that lacks it. */
export function addedDefinition(column: Column): string {
  if (typeof column.addedToOlder === 'string') return column.addedToOlder;
  return columnDefinition(column).slice(column.name.length + 1);
}

export function sinceOf(column: Column): Since {
  return column.since ?? 'created';
}

// ---------------------------------------------------------------------------------------------
// Row types: a table's row as the SQL service gives it back, keyed by column name, integers and
// reals as numbers, NULL as null.

type ValueType<C extends Column> = C['type'] extends 'INTEGER' | 'REAL' ? number : string;

/** True when no file can hold NULL in the column: a key, or NOT NULL in its definition and in
 *  the definition older files got it with. */
type NeverNull<C extends Column> = C extends { primaryKey: true }
  ? true
  : C extends { notNull: true }
    ? C extends { addedToOlder: infer A extends string }
      ? A extends `${string}NOT NULL${string}`
        ? true
        : false
      : true
    : false;

export type ColumnValue<C extends Column> = ValueType<C> | (NeverNull<C> extends true ? never : null);

export type RowOf<T extends TableDefinition> = {
  -readonly [C in T['columns'][number] as C['name']]: ColumnValue<C>;
};
