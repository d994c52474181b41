// The sync id under which an edit of a patient, visit or visit service is logged. Rows of older
// data can lack one until the next start's set-up gives it; an edit made before then gives the
// row its sync id itself, so the change is recorded instead of silently doing nothing.
import { execute, select } from '../store/db';
import { getDeviceId } from '../store/device';
import { newUuid } from '../common/uuid';

export type EventSourcedTable = 'patients' | 'sessions' | 'session_services';

/** Rows that name the entity by its integer id and copy its sync id beside it. */
const COPIES: Record<EventSourcedTable, { table: string; syncColumn: string; idColumn: string } | null> = {
  patients: { table: 'sessions', syncColumn: 'patient_sync_id', idColumn: 'patient_id' },
  sessions: { table: 'session_services', syncColumn: 'session_sync_id', idColumn: 'session_id' },
  session_services: null,
};

async function readSyncId(table: EventSourcedTable, id: number): Promise<{ found: boolean; syncId: string | null }> {
  const rows = await select<{ sync_id: string | null }>(`SELECT sync_id FROM ${table} WHERE id = $1`, [id]);
  if (rows.length === 0) return { found: false, syncId: null };
  const syncId = rows[0].sync_id;
  return { found: true, syncId: typeof syncId === 'string' && syncId !== '' ? syncId : null };
}

/** The row's sync id (soft-deleted rows included), giving it one first when it has none; null
 *  when there is no such row. */
export async function syncIdForEdit(table: EventSourcedTable, id: number): Promise<string | null> {
  const first = await readSyncId(table, id);
  if (!first.found) return null;
  if (first.syncId !== null) return first.syncId;
  await execute(
    `UPDATE ${table} SET sync_id = $1, device_id = COALESCE(device_id, $2), needs_sync = 1
      WHERE id = $3 AND (sync_id IS NULL OR sync_id = '')`,
    [newUuid(), getDeviceId(), id],
  );
  // Read back: another call may have given the row its id in the meantime.
  const given = await readSyncId(table, id);
  if (given.syncId !== null) {
    const copy = COPIES[table];
    if (copy) {
      await execute(
        `UPDATE ${copy.table} SET ${copy.syncColumn} = $1 WHERE ${copy.idColumn} = $2 AND ${copy.syncColumn} IS NULL`,
        [given.syncId, id],
      );
    }
  }
  return given.syncId;
}
