// Sync ids during the set-up: the unique index on `sync_id` of each synced table, and a sync id
// for every row that lacks one.
import type { Database } from './connection';
import { columnNames, indexesOf } from './columns';
import { getDeviceId } from './device';
import { createIndexStatement, type IndexDefinition, SYNCED_TABLES } from './schema';
import { newUuid } from '../common/uuid';

/** Rows that link to a renamed row by its integer id and copy its sync id beside it. */
const SYNC_ID_COPIES: Record<string, Array<{ table: string; syncColumn: string; idColumn: string }>> = {
  patients: [{ table: 'sessions', syncColumn: 'patient_sync_id', idColumn: 'patient_id' }],
  sessions: [{ table: 'session_services', syncColumn: 'session_sync_id', idColumn: 'session_id' }],
};

/** Makes sure the table has its unique sync-id index. An index that is already unique over
 *  `sync_id` alone is left as it is, so an up-to-date database costs one read here. Otherwise
 *  (missing, or an older non-unique or different index of that name) the old index is dropped,
 *  every repeated sync id but the one of its lowest row id is replaced by a fresh one, and the
 *  unique index is made. */
export async function ensureUniqueSyncIdIndex(db: Database, def: IndexDefinition): Promise<void> {
  const existing = (await indexesOf(db, def.table)).find((index) => index.name === def.name);
  if (
    existing &&
    existing.unique &&
    !existing.partial &&
    existing.columns.length === 1 &&
    existing.columns[0] === 'sync_id'
  ) {
    return;
  }
  await db.execute(`DROP INDEX IF EXISTS ${def.name}`);
  await giveFreshIdsToRepeatedSyncIds(db, def.table);
  await db.execute(createIndexStatement(def));
}

async function giveFreshIdsToRepeatedSyncIds(db: Database, table: string): Promise<void> {
  // Grouped sub-selects are evaluated once each, so this stays fast without the index.
  const repeated = await db.select<{ id: number }>(
    `SELECT id FROM ${table}
      WHERE sync_id IN (SELECT sync_id FROM ${table} WHERE sync_id IS NOT NULL GROUP BY sync_id HAVING COUNT(*) > 1)
        AND id NOT IN (SELECT MIN(id) FROM ${table} WHERE sync_id IS NOT NULL GROUP BY sync_id)
      ORDER BY id`,
  );
  if (repeated.length === 0) return;
  const copies: Array<{ table: string; syncColumn: string; idColumn: string }> = [];
  for (const copy of SYNC_ID_COPIES[table] ?? []) {
    const columns = await columnNames(db, copy.table);
    if (columns.includes(copy.syncColumn) && columns.includes(copy.idColumn)) copies.push(copy);
  }
  for (const { id } of repeated) {
    const fresh = newUuid();
    await db.execute(`UPDATE ${table} SET sync_id = $1, needs_sync = 1 WHERE id = $2`, [fresh, id]);
    for (const copy of copies) {
      await db.execute(`UPDATE ${copy.table} SET ${copy.syncColumn} = $1 WHERE ${copy.idColumn} = $2`, [
        fresh,
        id,
      ]);
    }
  }
}

/** Gives every row of the synced tables without a sync id a new one, this device's id and
 *  `needs_sync` 1. Needs the device id. */
export async function backfillSyncIds(db: Database): Promise<void> {
  for (const table of SYNCED_TABLES) {
    const rows = await db.select<{ id: number }>(`SELECT id FROM ${table} WHERE sync_id IS NULL`);
    for (const { id } of rows) {
      await db.execute(`UPDATE ${table} SET sync_id = $1, device_id = $2, needs_sync = 1 WHERE id = $3`, [
        newUuid(),
        getDeviceId(),
        id,
      ]);
    }
  }
}
