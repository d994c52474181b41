// The exchange of records with another copy of the database, for five tables: list the rows
// changed here, mark a row as handed over, and merge a row that comes from elsewhere. Rows are
// known everywhere by their sync id; row ids are local and never exchanged. Every statement names
// its columns from the fixed lists below, and merged values are bound parameters only: a member
// of an incoming row that no list names is passed over.
import type { SqlValue } from '../common/sqlValue';
import { nowIso } from '../common/time';
import { rebuildProjectionForEntity } from '../records/projections';
import { execute, select } from '../store/db';
import { type Column, type Table, tableDefinition } from '../tables';
import { columnValues } from '../tables/incomingRow';
import type { ActivityRow, PatientRow, ServiceRow, SessionRow, SessionServiceRow } from '../tables/rows';

type SyncTable = 'patients' | 'services' | 'sessions' | 'session_services' | 'activities';

const SYNC_TABLES: readonly SyncTable[] = ['patients', 'services', 'sessions', 'session_services', 'activities'];

function syncedTable(name: SyncTable): Table {
  const table = tableDefinition(name);
  if (table.sync === undefined) throw new Error(`The table "${name}" is not exchanged`);
  return table;
}

function perTable<T>(of: (table: Table) => T): Readonly<Record<SyncTable, T>> {
  return Object.fromEntries(SYNC_TABLES.map((name) => [name, of(syncedTable(name))])) as Record<SyncTable, T>;
}

/** The columns a listing gives, per table: every column of the current schema. */
export const SYNC_LISTED_COLUMNS = perTable((table) => table.columns.map((column) => column.name));

interface MergeRule {
  /** The values taken from the incoming row, with the value stored when it lacks one. */
  taken: readonly Column[];
  /** The columns that take the incoming values when the sync id is already here; none means
   *  the stored row stays as it is. */
  replaced: readonly string[];
}

export const SYNC_MERGES = perTable(
  (table): MergeRule => ({
    taken: table.columns.filter((column) => column.sync !== undefined),
    replaced:
      table.sync === 'update' ? table.columns.filter((column) => column.sync === 'replaced').map((column) => column.name) : [],
  }),
);

/** The taken columns (by their place among them) set from the local row of a sync id the incoming
 *  row names beside them: a link to a record is stored as this database's row id of that record
 *  (none while it has not arrived). */
const LINKS = perTable((table) =>
  SYNC_MERGES[table.name as SyncTable].taken.flatMap((column, at) =>
    column.refersTo?.syncIdIn !== undefined ? [{ at, table: column.refersTo.table, syncIdIn: column.refersTo.syncIdIn }] : [],
  ),
);

function mergeStatement(table: SyncTable): string {
  const { taken: columns, replaced } = SYNC_MERGES[table];
  const names = columns.map((c) => c.name);
  const insert = `INSERT INTO ${table} (${names.join(', ')}, needs_sync)
    VALUES (${names.map((_, i) => `$${i + 1}`).join(', ')}, 0)`;
  if (replaced.length === 0) return `${insert} ON CONFLICT(sync_id) DO NOTHING`;
  const sets = [...replaced.map((name) => `${name} = excluded.${name}`), 'needs_sync = 0'];
  return `${insert} ON CONFLICT(sync_id) DO UPDATE SET ${sets.join(', ')}`;
}

const MERGE_SQL = perTable((table) => mergeStatement(table.name as SyncTable));

/** The incoming row's sync id, the key of every merge; a row without one cannot be merged. */
function incomingSyncId(table: SyncTable, row: Record<string, unknown>): string {
  const syncId = row?.sync_id;
  if (typeof syncId !== 'string' || syncId === '') throw new Error(`A ${table} row to merge has no sync_id`);
  return syncId;
}

async function merge(table: SyncTable, row: Record<string, unknown>): Promise<void> {
  const { taken: columns } = SYNC_MERGES[table];
  const values = columnValues(row, columns);
  for (const link of LINKS[table]) {
    values[link.at] = await localIdBySyncId(link.table, row[link.syncIdIn]);
  }
  await execute(MERGE_SQL[table], values);
}

async function localIdBySyncId(table: string, syncId: unknown): Promise<SqlValue> {
  if (typeof syncId !== 'string' || syncId === '') return null;
  const rows = await select<{ id: number }>(`SELECT id FROM ${table} WHERE sync_id = $1`, [syncId]);
  return rows.length > 0 ? rows[0].id : null;
}

// ---------------------------------------------------------------------------------------------
// Listings.

function listChanged<T>(table: SyncTable): Promise<T[]> {
  return select<T>(
    `SELECT ${SYNC_LISTED_COLUMNS[table].join(', ')} FROM ${table} WHERE needs_sync = 1 AND sync_id IS NOT NULL`,
  );
}

export const getUnsyncedPatients = () => listChanged<PatientRow>('patients');
export const getUnsyncedServices = () => listChanged<ServiceRow>('services');
export const getUnsyncedSessions = () => listChanged<SessionRow>('sessions');
export const getUnsyncedSessionServices = () => listChanged<SessionServiceRow>('session_services');
export const getUnsyncedActivities = () => listChanged<ActivityRow>('activities');

// ---------------------------------------------------------------------------------------------
// Marks.

async function markSynced(table: SyncTable, id: number): Promise<void> {
  await execute(`UPDATE ${table} SET needs_sync = 0, synced_at = $1 WHERE id = $2`, [nowIso(), id]);
}

export const markPatientSynced = (id: number) => markSynced('patients', id);
export const markServiceSynced = (id: number) => markSynced('services', id);
export const markSessionSynced = (id: number) => markSynced('sessions', id);
export const markSessionServiceSynced = (id: number) => markSynced('session_services', id);
export const markActivitySynced = (id: number) => markSynced('activities', id);

// ---------------------------------------------------------------------------------------------
// Merges.

/** The patient's identity and details; its state then comes from its events. Its deletion and
 *  legacy guardian name stay as they are here. */
export async function upsertPatientFromSync(row: Record<string, unknown>): Promise<void> {
  const syncId = incomingSyncId('patients', row);
  await merge('patients', row);
  await rebuildProjectionForEntity('patient', syncId);
}

/** The catalogue entry's fields; a deletion here stays. */
export async function upsertServiceFromSync(row: Record<string, unknown>): Promise<void> {
  incomingSyncId('services', row);
  await merge('services', row);
}

/** The visit, linked to the local patient of its patient sync id (none when that patient has not
 *  arrived); its status and times come from its events. */
export async function upsertSessionFromSync(row: Record<string, unknown>): Promise<void> {
  const syncId = incomingSyncId('sessions', row);
  await merge('sessions', row);
  await rebuildProjectionForEntity('session', syncId);
}

/** The visit service, linked to the local visit of its visit sync id (none when that visit has
 *  not arrived); its status, price and deletion come from its events. */
export async function upsertSessionServiceFromSync(row: Record<string, unknown>): Promise<void> {
  const syncId = incomingSyncId('session_services', row);
  await merge('session_services', row);
  await rebuildProjectionForEntity('session_service', syncId);
}

/** The event, stored the first time it arrives and never changed afterwards. */
export async function upsertActivityFromSync(row: Record<string, unknown>): Promise<void> {
  incomingSyncId('activities', row);
  await merge('activities', row);
}
