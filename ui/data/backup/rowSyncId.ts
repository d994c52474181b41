// The sync id of a backup row that brings none (files older than the sync columns, hand-made
// files): derived from the row itself, so that importing the same file again, or running an
// interrupted import of it once more, finds the rows it wrote the first time instead of adding
// them twice, while two rows that differ in any member get different ids.
import type { BackupRow, BackupTable } from './format';
import { nameBasedUuid } from '../common/nameBasedUuid';

/** The namespace of these ids; fixed for good, since it decides every id derived with it. */
const BACKUP_ROW_NAMESPACE = '7c4fd002-5ff3-4a2f-8ce8-85df5ec808c6';

/** JSON text with object members in the order of their names, so that the same value always
 *  gives the same text whatever order its members came in. */
function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonicalJson).join(',')}]`;
  if (typeof value === 'object' && value !== null) {
    const members = Object.keys(value)
      .sort()
      .filter((key) => (value as Record<string, unknown>)[key] !== undefined)
      .map((key) => `${JSON.stringify(key)}:${canonicalJson((value as Record<string, unknown>)[key])}`);
    return `{${members.join(',')}}`;
  }
  return JSON.stringify(value) ?? 'null';
}

/** The row's members as the import reads them: an absent member and a null one are the same,
 *  and the sync id is the very thing being derived. */
export function canonicalRow(row: BackupRow): string {
  const kept: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(row)) {
    if (key !== 'sync_id' && value !== null && value !== undefined) kept[key] = value;
  }
  return canonicalJson(kept);
}

/** A version-5 UUID over the table's name and the row's canonical form. */
export function derivedSyncId(table: BackupTable, row: BackupRow): Promise<string> {
  return nameBasedUuid(BACKUP_ROW_NAMESPACE, `${table}\n${canonicalRow(row)}`);
}
