// The kind of value each column of a backup row may hold, and the check of a document's rows
// against them before anything is written. The kinds come from the column definitions of the
// schema itself (schema.ts); only the columns that hold JSON text are named here.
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
import { IMPORT_COLUMNS } from './importColumns';
import { BACKUP_TABLES, type BackupData, type BackupTable, InvalidBackupError, isRecord } from './format';
import { ADDED_COLUMNS, CREATE_TABLE, SESSION_PATIENT_COLUMNS, type TableName } from '../store/schema';

export type ColumnKind = 'id' | 'integer' | 'real' | 'text' | 'json';

/** The text columns whose text is JSON: an object or a list there is written as its JSON text,
 *  as older releases wrote the visit services' form data. */
const JSON_TEXT_COLUMNS: Partial<Record<BackupTable, readonly string[]>> = {
  session_services: ['form_data'],
  pediatric_consultation_service: ['vaccines_given'],
  activities: ['payload'],
};

/** The kind of a column from its declared type, by SQLite's affinity rules; an INTEGER column
 *  named `id` or ending in `_id` holds a row id or a reference to one. */
function kindOfDeclaration(column: string, declaration: string): ColumnKind {
  const type = declaration.trim().split(/\s+/)[0]?.toUpperCase() ?? '';
  if (type.includes('INT')) return column === 'id' || column.endsWith('_id') ? 'id' : 'integer';
  if (/REAL|FLOA|DOUB/.test(type)) return 'real';
  return 'text';
}

/** The column definitions of a CREATE TABLE statement, table constraints left out. */
function columnDefinitions(createTable: string): Array<[string, string]> {
  const body = createTable.slice(createTable.indexOf('(') + 1, createTable.lastIndexOf(')'));
  const parts: string[] = [];
  let depth = 0;
  let start = 0;
  for (let i = 0; i < body.length; i += 1) {
    if (body[i] === '(') depth += 1;
    else if (body[i] === ')') depth -= 1;
    else if (body[i] === ',' && depth === 0) {
      parts.push(body.slice(start, i));
      start = i + 1;
    }
  }
  parts.push(body.slice(start));
  return parts
    .map((part) => part.trim())
    .filter((part) => !/^(UNIQUE|PRIMARY|CHECK|FOREIGN|CONSTRAINT)\b/i.test(part))
    .map((part) => {
      const [name, ...rest] = part.split(/\s+/);
      return [name, rest.join(' ')];
    });
}

function columnKinds(): Record<TableName, Map<string, ColumnKind>> {
  const kinds = {} as Record<TableName, Map<string, ColumnKind>>;
  for (const [table, sql] of Object.entries(CREATE_TABLE) as Array<[TableName, string]>) {
    kinds[table] = new Map(columnDefinitions(sql).map(([name, declaration]) => [name, kindOfDeclaration(name, declaration)]));
  }
  for (const { table, column, definition } of [...ADDED_COLUMNS, ...SESSION_PATIENT_COLUMNS]) {
    if (!kinds[table].has(column)) kinds[table].set(column, kindOfDeclaration(column, definition));
  }
  for (const [table, names] of Object.entries(JSON_TEXT_COLUMNS) as Array<[BackupTable, readonly string[]]>) {
    for (const name of names) kinds[table].set(name, 'json');
  }
  return kinds;
}

const KINDS = columnKinds();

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
    if (!Array.isArray(rows)) throw new InvalidBackupError(`its "${table}" is not a list of rows`);
    const columns = checkedColumns(table);
    rows.forEach((row: unknown, index) => {
      if (!isRecord(row)) throw new InvalidBackupError(`entry ${index + 1} of its "${table}" is not a row`);
      for (const column of columns) {
        if (!Object.prototype.hasOwnProperty.call(row, column)) continue;
        const value = row[column];
        if (value === null || value === undefined) continue;
        const kind = columnKind(table, column);
        if (holds(kind, value)) continue;
        const id = row.id === undefined ? '' : ` (id ${JSON.stringify(row.id)})`;
        throw new InvalidBackupError(
          `row ${index + 1} of "${table}"${id}: "${column}" holds ${describe(value)} where ${EXPECTED[kind]} belongs`,
        );
      }
    });
  }
}
