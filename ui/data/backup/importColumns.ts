// The columns the import writes, per table: every column of the table's definition but `id`,
// which the import handles itself, each with the value written when a backup row lacks it.
import { type Column, tableDefinition } from '../tables';
import { BACKUP_TABLES, type BackupTable } from './format';

function importedColumns(): Record<BackupTable, readonly Column[]> {
  const lists = {} as Record<BackupTable, readonly Column[]>;
  for (const table of BACKUP_TABLES) lists[table] = tableDefinition(table).columns.filter((column) => column.name !== 'id');
  return lists;
}

export const IMPORT_COLUMNS: Readonly<Record<BackupTable, readonly Column[]>> = importedColumns();
