import { describe, expect, it } from 'vitest';

import { IMPORT_COLUMNS } from '../backup/importColumns';
import { columnKind } from '../backup/rowKinds';
import { BACKUP_TABLES, type BackupTable } from '../backup/format';
import { ADDED_COLUMNS, SESSION_PATIENT_COLUMNS } from '../store/schema';
import { SYNC_LISTED_COLUMNS, SYNC_MERGES } from '../sync/exchange';
import { runScript } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { SUBJECT_ERA_FILE } from '../testing/olderFiles';
import { readShape } from '../testing/schemaShape';
import { openRawDatabase, openWindow } from '../testing/window';
import { addedDefinition, type Column, TABLES, type TableName } from '.';

const host = useSqlHost();

/** A column as `readShape` describes a live one: "name TYPE [NOT NULL] [DEFAULT value] [PK]". */
function described(column: Column): string {
  const notNull = column.notNull ? ' NOT NULL' : '';
  const fallback = column.default !== undefined ? ` DEFAULT ${column.default}` : '';
  return `${column.name} ${column.type}${notNull}${fallback}${column.primaryKey ? ' PK' : ''}`;
}

const names = (described: readonly string[]) => described.map((column) => column.split(' ')[0]);
const syncTables = Object.keys(SYNC_LISTED_COLUMNS) as Array<keyof typeof SYNC_LISTED_COLUMNS>;

/** Every list derived from the definitions against the live columns of each table: in their
 *  order where the file is new, as a set where an older file keeps its own order. */
function expectListsToName(live: Record<string, string[]>, inOrder: boolean, legacy: Record<string, string[]> = {}): void {
  const same = (list: readonly string[], table: string, what: string) => {
    const columns = names(live[table]).filter((name) => !(legacy[table] ?? []).includes(name));
    if (inOrder) expect(list, `${what} of ${table}`).toEqual(columns);
    else expect(new Set(list), `${what} of ${table}`).toEqual(new Set(columns));
  };
  for (const table of BACKUP_TABLES) {
    same(['id', ...IMPORT_COLUMNS[table].map((column) => column.name)], table, 'the import columns');
    for (const column of names(live[table])) {
      if (!(legacy[table] ?? []).includes(column)) expect(() => columnKind(table as BackupTable, column)).not.toThrow();
    }
  }
  for (const table of syncTables) {
    same(SYNC_LISTED_COLUMNS[table], table, 'the sync listing');
    const taken = SYNC_MERGES[table].taken.map((column) => column.name);
    expect(names(live[table]), `the merged columns of ${table}`).toEqual(expect.arrayContaining(taken));
    expect(taken, `the replaced columns of ${table}`).toEqual(expect.arrayContaining([...SYNC_MERGES[table].replaced]));
  }
}

describe('the table definitions', () => {
  it('are the live columns of a fresh database, in order, and every derived list names exactly those', async () => {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    const { columns } = await readShape(await openRawDatabase(host.current));
    for (const table of TABLES) expect(columns[table.name], table.name).toEqual(table.columns.map(described));
    expectListsToName(columns, true);
  });

  it('are the live columns of an upgraded older file, the added ones with their added definitions', async () => {
    const fixture = await openRawDatabase(host.current);
    await runScript(fixture, SUBJECT_ERA_FILE);
    const before = (await readShape(fixture)).columns;
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    const after = (await readShape(await openRawDatabase(host.current))).columns;

    const legacy = { sessions: ['animal_id'] };
    // The legacy visit steps rename the file's check-in, check-out and subject columns into these.
    const renamed = new Set(['sessions.started_at', 'sessions.ended_at', 'sessions.patient_id', 'sessions.patient_sync_id']);
    const appended = [...ADDED_COLUMNS, ...SESSION_PATIENT_COLUMNS];
    for (const table of TABLES) {
      const live = new Map(after[table.name].map((column) => [column.split(' ')[0], column]));
      expect(new Set(live.keys()), table.name).toEqual(
        new Set([...table.columns.map((column) => column.name), ...(legacy[table.name as keyof typeof legacy] ?? [])]),
      );
      const had = new Set(names(before[table.name] ?? []));
      // A table the older file lacked is made anew; in one it had, what it lacked is appended.
      if (had.size === 0) continue;
      for (const column of table.columns.filter((c) => !had.has(c.name) && !renamed.has(`${table.name}.${c.name}`))) {
        const step = appended.find((added) => added.table === table.name && added.column === column.name);
        expect(step, `${table.name}.${column.name} is appended`).toBeDefined();
        expect(live.get(column.name)).toBe(`${column.name} ${addedDefinition(column)}`);
        expect(live.get(column.name)?.split(' ')[1], `${table.name}.${column.name} keeps its type`).toBe(column.type);
      }
    }
    expectListsToName(after, false, legacy);
  });

  it('name only tables that exist in their references, and the backup holds every table with an importer', () => {
    const tables = new Set<string>(TABLES.map((table) => table.name));
    for (const table of TABLES) {
      for (const column of table.columns) {
        if (column.refersTo) expect(tables.has(column.refersTo.table), `${table.name}.${column.name}`).toBe(true);
        if (column.foreignKey) expect(tables.has(column.foreignKey), `${table.name}.${column.name}`).toBe(true);
        if (column.refersTo?.syncIdIn) {
          expect(table.columns.map((c) => c.name), `${table.name}.${column.name}`).toContain(column.refersTo.syncIdIn);
        }
      }
    }
    const imported: TableName[] = TABLES.filter((table) => table.importer !== undefined).map((table) => table.name);
    expect(new Set(imported)).toEqual(new Set(BACKUP_TABLES));
  });
});
