// The exchange of records with another copy of the database, for five tables: list the rows
// changed here, mark a row as handed over, and merge a row that comes from elsewhere. Rows are
// known everywhere by their sync id; row ids are local and never exchanged. Every statement names
// its columns from the fixed lists below, and merged values are bound parameters only: a member
// of an incoming row that no list names is passed over.
import { columns as taken, columnValues, type ImportColumn } from '../backup/importColumns';
import type { SqlValue } from '../store/connection';
import { execute, select } from '../store/db';
import { rebuildProjectionForEntity } from '../records/projections';
import type { ActivityRow, PatientRow, ServiceRow, SessionRow, SessionServiceRow } from '../tables/rows';
import { nowIso } from '../common/time';

type SyncTable = 'patients' | 'services' | 'sessions' | 'session_services' | 'activities';

/** The columns a listing gives, per table: every column of the current schema. */
export const SYNC_LISTED_COLUMNS: Readonly<Record<SyncTable, readonly string[]>> = {
  patients: [
    'id',
    'first_name',
    'last_name',
    'personal_number',
    'date_of_birth',
    'gender',
    'email',
    'phone',
    'city',
    'blood_type',
    'allergies',
    'medical_history',
    'created_at',
    'updated_at',
    'sync_id',
    'device_id',
    'needs_sync',
    'synced_at',
    'deleted_at',
    'parent_name',
  ],
  services: [
    'id',
    'name',
    'price',
    'created_at',
    'updated_at',
    'sync_id',
    'device_id',
    'needs_sync',
    'synced_at',
    'duration_minutes',
    'capture_kind',
    'deleted_at',
    'icon',
    'color',
  ],
  sessions: [
    'id',
    'phone',
    'status',
    'scheduled_at',
    'scheduled_service_id',
    'started_at',
    'ended_at',
    'assigned_user',
    'created_at',
    'updated_at',
    'sync_id',
    'device_id',
    'needs_sync',
    'synced_at',
    'scheduled_duration_minutes',
    'google_event_id',
    'patient_sync_id',
    'patient_id',
  ],
  session_services: [
    'id',
    'session_id',
    'session_sync_id',
    'service_id',
    'name',
    'price',
    'kind',
    'notes',
    'form_data',
    'status',
    'created_at',
    'updated_at',
    'sync_id',
    'device_id',
    'needs_sync',
    'synced_at',
    'deleted_at',
    'icon',
    'color',
  ],
  activities: [
    'id',
    'entity_type',
    'entity_sync_id',
    'event_type',
    'occurred_at',
    'seq',
    'payload',
    'actor_name',
    'actor_user_sync_id',
    'created_at',
    'updated_at',
    'sync_id',
    'device_id',
    'needs_sync',
    'synced_at',
  ],
};

interface MergeSpec {
  /** The values taken from the incoming row, with the value stored when it lacks one. */
  taken: readonly ImportColumn[];
  /** The columns that take the incoming values when the sync id is already here; none means
   *  the stored row stays as it is. */
  replaced: readonly string[];
}

function allBut(list: readonly ImportColumn[], ...kept: string[]): string[] {
  return list.map((c) => c.name).filter((name) => !kept.includes(name));
}

const PATIENT_TAKEN = taken(
  'first_name',
  'last_name',
  'personal_number',
  'date_of_birth',
  'gender',
  'email',
  'phone',
  'city',
  'blood_type',
  'allergies',
  'medical_history',
  'sync_id',
  'device_id',
  'synced_at',
  'created_at',
  'updated_at',
);
const SERVICE_TAKEN = taken(
  'name',
  'icon',
  'color',
  ['price', 0],
  ['duration_minutes', 15],
  ['capture_kind', 'simple'],
  'sync_id',
  'device_id',
  'synced_at',
  'created_at',
  'updated_at',
);
const SESSION_TAKEN = taken(
  'patient_id',
  'patient_sync_id',
  'phone',
  'assigned_user',
  'sync_id',
  'device_id',
  'synced_at',
  'created_at',
  'updated_at',
);
const SESSION_SERVICE_TAKEN = taken(
  'session_id',
  'session_sync_id',
  'service_id',
  'name',
  'icon',
  'color',
  ['price', 0],
  ['kind', 'simple'],
  'notes',
  'form_data',
  ['status', 'final'],
  'sync_id',
  'device_id',
  'synced_at',
  'created_at',
  'updated_at',
);
const ACTIVITY_TAKEN = taken(
  'entity_type',
  'entity_sync_id',
  'event_type',
  'occurred_at',
  ['seq', 0],
  'payload',
  'actor_name',
  'actor_user_sync_id',
  'sync_id',
  'device_id',
  'synced_at',
  'created_at',
  'updated_at',
);

export const SYNC_MERGES: Readonly<Record<SyncTable, MergeSpec>> = {
  patients: { taken: PATIENT_TAKEN, replaced: allBut(PATIENT_TAKEN, 'sync_id', 'created_at') },
  services: { taken: SERVICE_TAKEN, replaced: allBut(SERVICE_TAKEN, 'sync_id', 'created_at') },
  sessions: { taken: SESSION_TAKEN, replaced: allBut(SESSION_TAKEN, 'sync_id', 'created_at') },
  session_services: {
    taken: SESSION_SERVICE_TAKEN,
    replaced: ['session_id', 'session_sync_id', 'service_id', 'icon', 'color', 'kind', 'device_id', 'synced_at', 'updated_at'],
  },
  activities: { taken: ACTIVITY_TAKEN, replaced: [] },
};

function mergeStatement(table: SyncTable): string {
  const { taken: columns, replaced } = SYNC_MERGES[table];
  const names = columns.map((c) => c.name);
  const insert = `INSERT INTO ${table} (${names.join(', ')}, needs_sync)
    VALUES (${names.map((_, i) => `$${i + 1}`).join(', ')}, 0)`;
  if (replaced.length === 0) return `${insert} ON CONFLICT(sync_id) DO NOTHING`;
  const sets = [...replaced.map((name) => `${name} = excluded.${name}`), 'needs_sync = 0'];
  return `${insert} ON CONFLICT(sync_id) DO UPDATE SET ${sets.join(', ')}`;
}

const MERGE_SQL: Record<SyncTable, string> = {
  patients: mergeStatement('patients'),
  services: mergeStatement('services'),
  sessions: mergeStatement('sessions'),
  session_services: mergeStatement('session_services'),
  activities: mergeStatement('activities'),
};

/** The incoming row's sync id, the key of every merge; a row without one cannot be merged. */
function incomingSyncId(table: SyncTable, row: Record<string, unknown>): string {
  const syncId = row?.sync_id;
  if (typeof syncId !== 'string' || syncId === '') throw new Error(`A ${table} row to merge has no sync_id`);
  return syncId;
}

async function merge(table: SyncTable, row: Record<string, unknown>, overrides: Record<string, SqlValue> = {}) {
  const { taken: columns } = SYNC_MERGES[table];
  const values = columnValues(row, columns);
  columns.forEach(({ name }, i) => {
    if (Object.prototype.hasOwnProperty.call(overrides, name)) values[i] = overrides[name];
  });
  await execute(MERGE_SQL[table], values);
}

async function localIdBySyncId(table: 'patients' | 'sessions', syncId: unknown): Promise<number | null> {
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
  const patientId = await localIdBySyncId('patients', row.patient_sync_id);
  await merge('sessions', row, { patient_id: patientId });
  await rebuildProjectionForEntity('session', syncId);
}

/** The visit service, linked to the local visit of its visit sync id (none when that visit has
 *  not arrived); its status, price and deletion come from its events. */
export async function upsertSessionServiceFromSync(row: Record<string, unknown>): Promise<void> {
  const syncId = incomingSyncId('session_services', row);
  const sessionId = await localIdBySyncId('sessions', row.session_sync_id);
  await merge('session_services', row, { session_id: sessionId });
  await rebuildProjectionForEntity('session_service', syncId);
}

/** The event, stored the first time it arrives and never changed afterwards. */
export async function upsertActivityFromSync(row: Record<string, unknown>): Promise<void> {
  incomingSyncId('activities', row);
  await merge('activities', row);
}
