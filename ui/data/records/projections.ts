// The state columns of visits, visit services and patients, recomputed by folding the entity's
// events in the activity log, oldest first.
//
// A rebuild writes only the columns some event set. Rows whose history the log does not hold
// (rows imported without events, fields the synthesised history of older data leaves out) keep
// their stored values, so rebuilding every projection from the settings window destroys nothing.
// A service's name and price are set by its finalising and editing events only: those of its
// "added" event are the ones its row was inserted with, and the quiet saving of a draft may have
// changed them since without an event.
import { type Database, type SqlValue } from '../store/connection';
import { getDb } from '../store/db';
import { sendInOrder, sent } from '../common/requestsInOrder';
import { parseInstant } from '../common/time';
import { keptText } from '../tables/typedText';

export interface SessionProjection {
  status: string;
  scheduledAt: string | null;
  scheduledServiceId: number | null;
  scheduledDurationMinutes: number | null;
  startedAt: string | null;
  endedAt: string | null;
}

export interface SessionServiceProjection {
  status: string;
  name: string | null;
  price: number | null;
  deletedAt: string | null;
}

/** The twelve patient fields an event can carry, by their record names. */
export type PatientField =
  | 'firstName'
  | 'lastName'
  | 'personalNumber'
  | 'dateOfBirth'
  | 'gender'
  | 'email'
  | 'phone'
  | 'city'
  | 'bloodType'
  | 'allergies'
  | 'medicalHistory'
  | 'parentName';

export interface PatientProjection {
  data: Partial<Record<PatientField, unknown>>;
}

/** An event as the folds read it. `payload` is undefined when the event has none. */
export interface LoggedEvent {
  id: number;
  eventType: string;
  occurredAt: string;
  deviceId: string | null;
  seq: number;
  payload: unknown;
}

/** Fold state of a visit: the fields events have set so far (a missing key was set by none),
 *  and whether a check-in has been applied. */
export interface SessionFold {
  fields: Partial<SessionProjection>;
  checkedIn: boolean;
}

export interface SessionServiceFold {
  fields: Partial<SessionServiceProjection>;
}

export const initialSessionFold = (): SessionFold => ({ fields: {}, checkedIn: false });
export const initialSessionServiceFold = (): SessionServiceFold => ({ fields: {} });
export const initialPatientFold = (): PatientProjection => ({ data: {} });

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The payload's value for the key when it has one other than null. */
function present(payload: unknown, key: string): unknown {
  if (!isRecord(payload)) return undefined;
  const value = payload[key];
  return value === null ? undefined : value;
}

function hasKey(payload: unknown, key: string): boolean {
  return isRecord(payload) && Object.prototype.hasOwnProperty.call(payload, key);
}

export function foldSessionEvent(state: SessionFold, event: LoggedEvent): SessionFold {
  const fields = { ...state.fields };
  const p = event.payload;
  switch (event.eventType) {
    case 'session.created': {
      if (!state.checkedIn) {
        const status = present(p, 'status');
        if (status === 'checked_in' || status === 'checked_out') fields.status = 'active';
        else if (status !== undefined) fields.status = String(status);
      }
      // A key the payload lacks (the synthesised creation of older visits carries only the
      // status and the scheduled time) leaves the value as it was.
      if (hasKey(p, 'scheduled_at')) fields.scheduledAt = (present(p, 'scheduled_at') ?? null) as string | null;
      if (hasKey(p, 'scheduled_service_id')) {
        fields.scheduledServiceId = (present(p, 'scheduled_service_id') ?? null) as number | null;
      }
      if (hasKey(p, 'scheduled_duration_minutes')) {
        fields.scheduledDurationMinutes = (present(p, 'scheduled_duration_minutes') ?? null) as number | null;
      }
      return { fields, checkedIn: state.checkedIn };
    }
    case 'session.checked_in': {
      fields.status = 'active';
      const at = present(p, 'checked_in_at');
      if (at !== undefined) fields.startedAt = at as string;
      return { fields, checkedIn: true };
    }
    case 'session.checked_out': {
      const at = present(p, 'checked_out_at');
      if (at !== undefined) fields.endedAt = at as string;
      return { fields, checkedIn: state.checkedIn };
    }
    case 'session.cancelled':
      fields.status = 'cancelled';
      return { fields, checkedIn: state.checkedIn };
    default:
      return state;
  }
}

export function foldSessionServiceEvent(state: SessionServiceFold, event: LoggedEvent): SessionServiceFold {
  const fields = { ...state.fields };
  const p = event.payload;
  const takeNameAndPrice = () => {
    const name = present(p, 'name');
    if (name !== undefined) fields.name = keptText('session_services', 'name', name as string);
    const price = present(p, 'price');
    if (price !== undefined) fields.price = price as number;
  };
  switch (event.eventType) {
    case 'session_service.added':
      fields.status = 'draft';
      return { fields };
    case 'session_service.finalized':
      fields.status = 'final';
      takeNameAndPrice();
      return { fields };
    case 'session_service.edited_after_final':
      takeNameAndPrice();
      return { fields };
    case 'session_service.deleted':
      fields.deletedAt = event.occurredAt;
      return { fields };
    default:
      return state;
  }
}

const PATIENT_FIELDS: ReadonlyArray<{ key: PatientField; column: string; required: boolean }> = [
  { key: 'firstName', column: 'first_name', required: true },
  { key: 'lastName', column: 'last_name', required: true },
  { key: 'personalNumber', column: 'personal_number', required: true },
  { key: 'dateOfBirth', column: 'date_of_birth', required: true },
  { key: 'gender', column: 'gender', required: true },
  { key: 'email', column: 'email', required: false },
  { key: 'phone', column: 'phone', required: true },
  { key: 'city', column: 'city', required: true },
  { key: 'bloodType', column: 'blood_type', required: false },
  { key: 'allergies', column: 'allergies', required: false },
  { key: 'medicalHistory', column: 'medical_history', required: false },
  { key: 'parentName', column: 'parent_name', required: false },
];

/** The record with each patient field it holds as its column keeps it; other members unchanged. */
export function keptPatientFields<T extends object>(record: T): T {
  const kept: Record<string, unknown> = { ...(record as Record<string, unknown>) };
  for (const { key, column } of PATIENT_FIELDS) {
    if (Object.prototype.hasOwnProperty.call(kept, key)) kept[key] = keptText('patients', column, kept[key]);
  }
  return kept as T;
}

export function foldPatientEvent(state: PatientProjection, event: LoggedEvent): PatientProjection {
  if (event.eventType !== 'patient.created' && event.eventType !== 'patient.demographics_updated') return state;
  if (!isRecord(event.payload)) return state;
  const data = { ...state.data };
  for (const { key } of PATIENT_FIELDS) {
    if (hasKey(event.payload, key)) data[key] = event.payload[key];
  }
  return { data };
}

/** Event order: the instant of `occurred_at` (ISO and stamp forms compared as the points in time
 *  they denote), then `device_id`, then `seq`, then the order the rows were written. A time that
 *  is neither form sorts after every readable one, by its text. */
export function compareEvents(a: LoggedEvent, b: LoggedEvent): number {
  const ta = parseInstant(a.occurredAt);
  const tb = parseInstant(b.occurredAt);
  if (ta !== null && tb !== null) {
    if (ta !== tb) return ta - tb;
  } else if (ta !== null) {
    return -1;
  } else if (tb !== null) {
    return 1;
  } else if (a.occurredAt !== b.occurredAt) {
    return a.occurredAt < b.occurredAt ? -1 : 1;
  }
  const da = a.deviceId;
  const dbId = b.deviceId;
  if (da !== dbId) {
    if (da === null) return -1;
    if (dbId === null) return 1;
    return da < dbId ? -1 : 1;
  }
  if (a.seq !== b.seq) return a.seq - b.seq;
  return a.id - b.id;
}

interface StoredEvent {
  id: number;
  event_type: string;
  occurred_at: string;
  device_id: string | null;
  seq: number;
  payload: string | null;
}

/** Stored events as the folds read them, in event order, payloads read back from JSON. An event
 *  whose payload is not valid JSON is left out with a warning, so one bad row cannot fail every
 *  later rebuild. */
function eventsOf(rows: readonly StoredEvent[]): LoggedEvent[] {
  const events: LoggedEvent[] = [];
  for (const row of rows) {
    let payload: unknown;
    if (row.payload !== null && row.payload !== '') {
      try {
        payload = JSON.parse(row.payload);
      } catch {
        console.warn(`Activity ${row.id} skipped: its payload is not valid JSON`);
        continue;
      }
    }
    events.push({
      id: row.id,
      eventType: row.event_type,
      occurredAt: String(row.occurred_at),
      deviceId: row.device_id,
      seq: Number(row.seq),
      payload: payload === null ? undefined : payload,
    });
  }
  return events.sort(compareEvents);
}

/** The entity's events in event order (see eventsOf). */
export async function readEntityEvents(db: Database, entityType: string, entitySyncId: string): Promise<LoggedEvent[]> {
  const rows = await db.select<StoredEvent>(
    `SELECT id, event_type, occurred_at, device_id, seq, payload FROM activities
      WHERE entity_type = $1 AND entity_sync_id = $2 ORDER BY id`,
    [entityType, entitySyncId],
  );
  return eventsOf(rows);
}

function toSqlValue(value: unknown): SqlValue {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string' || typeof value === 'number') return value;
  if (typeof value === 'boolean') return value ? 1 : 0;
  return JSON.stringify(value);
}

type ProjectedTable = 'sessions' | 'session_services' | 'patients';

/** One UPDATE of the columns given, by sync id; null when there is no column to write. */
function updateStatement(
  table: ProjectedTable,
  entitySyncId: string,
  columns: Array<[string, unknown]>,
): { query: string; values: SqlValue[] } | null {
  if (columns.length === 0) return null;
  const sets = columns.map(([column], i) => `${column} = $${i + 1}`);
  return {
    query: `UPDATE ${table} SET ${sets.join(', ')} WHERE sync_id = $${columns.length + 1}`,
    values: [...columns.map(([, value]) => toSqlValue(value)), entitySyncId],
  };
}

async function writeColumns(
  db: Database,
  table: ProjectedTable,
  entitySyncId: string,
  columns: Array<[string, unknown]>,
): Promise<void> {
  const update = updateStatement(table, entitySyncId, columns);
  if (update) await db.execute(update.query, update.values);
}

const SESSION_COLUMNS: ReadonlyArray<[keyof SessionProjection, string]> = [
  ['status', 'status'],
  ['scheduledAt', 'scheduled_at'],
  ['scheduledServiceId', 'scheduled_service_id'],
  ['scheduledDurationMinutes', 'scheduled_duration_minutes'],
  ['startedAt', 'started_at'],
  ['endedAt', 'ended_at'],
];

const SESSION_SERVICE_COLUMNS: ReadonlyArray<[keyof SessionServiceProjection, string]> = [
  ['status', 'status'],
  ['name', 'name'],
  ['price', 'price'],
  ['deletedAt', 'deleted_at'],
];

function setColumns<T extends object>(
  fields: Partial<T>,
  map: ReadonlyArray<[keyof T, string]>,
): Array<[string, unknown]> {
  return map.filter(([key]) => key in fields).map(([key, column]) => [column, fields[key]]);
}

const PROJECTED_TABLE: Readonly<Record<string, ProjectedTable>> = {
  session: 'sessions',
  session_service: 'session_services',
  patient: 'patients',
};

/** The columns an entity's events set, folded from all of them; none for another type. */
function projectedColumns(entityType: string, events: readonly LoggedEvent[]): Array<[string, unknown]> {
  if (entityType === 'session') {
    const { fields } = events.reduce(foldSessionEvent, initialSessionFold());
    return setColumns(fields, SESSION_COLUMNS);
  }
  if (entityType === 'session_service') {
    const { fields } = events.reduce(foldSessionServiceEvent, initialSessionServiceFold());
    return setColumns(fields, SESSION_SERVICE_COLUMNS);
  }
  if (entityType !== 'patient') return [];
  const { data } = events.reduce(foldPatientEvent, initialPatientFold());
  const columns: Array<[string, unknown]> = [];
  for (const { key, column, required } of PATIENT_FIELDS) {
    if (!(key in data)) continue;
    const value = data[key];
    // The NOT NULL columns keep the stored value when the events give null.
    if (required && (value === null || value === undefined)) continue;
    // Events stored before the texts were cleaned, or brought by a backup or another copy, may
    // hold what the field does not keep.
    columns.push([column, keptText('patients', column, value)]);
  }
  return columns;
}

/** Recomputes one entity's projected columns from all of its events. An entity without a row
 *  (a hard-deleted draft service, say) or of another type changes nothing. */
export async function rebuildProjectionForEntity(entityType: string, entitySyncId: string): Promise<void> {
  const db = await getDb();
  const table = PROJECTED_TABLE[entityType];
  if (table === undefined) return;
  const events = await readEntityEvents(db, entityType, entitySyncId);
  await writeColumns(db, table, entitySyncId, projectedColumns(entityType, events));
}

/** The columns a fold of the entity type can set. */
function projectedNames(entityType: string): string[] {
  if (entityType === 'session') return SESSION_COLUMNS.map(([, column]) => column);
  if (entityType === 'session_service') return SESSION_SERVICE_COLUMNS.map(([, column]) => column);
  return PATIENT_FIELDS.map(({ column }) => column);
}

/** How many entities a full rebuild reads with one statement per entity type. */
const REBUILD_BATCH = 500;
/** How many of a full rebuild's writes may be on their way at once. */
const WRITES_IN_FLIGHT = 32;

type StoredColumns = Record<string, unknown> & { sync_id: string };

/** Whether writing the columns would change any row that holds the sync id: a row whose stored
 *  value differs, or whose value would be stored in another form (an UPDATE of equal values
 *  changes nothing, so it is left out). */
function changesAnyRow(rows: readonly StoredColumns[] | undefined, columns: ReadonlyArray<[string, unknown]>): boolean {
  if (rows === undefined) return false; // no row: the UPDATE would change nothing
  return rows.some((row) => columns.some(([column, value]) => row[column] !== toSqlValue(value)));
}

function groupBy<T>(rows: readonly T[], key: (row: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const row of rows) {
    const k = key(row);
    const group = groups.get(k);
    if (group) group.push(row);
    else groups.set(k, [row]);
  }
  return groups;
}

/** Rebuilds every entity that has events, in the order the log lists them, as one at a time
 *  would: each batch of entities has its events read with one statement per entity type, and
 *  the rows they belong to with another; the folds run in the page, and only rows the fold
 *  changes are written. A patient's write can be refused (a personal number that another
 *  patient holds), so it waits for the writes before it and is answered before the next is sent;
 *  the visits' and services' writes overlap. */
export async function rebuildProjections(): Promise<void> {
  const db = await getDb();
  const entities = await db.select<{ entity_type: string; entity_sync_id: string }>(
    'SELECT DISTINCT entity_type, entity_sync_id FROM activities',
  );
  for (let from = 0; from < entities.length; from += REBUILD_BATCH) {
    const batch = entities.slice(from, from + REBUILD_BATCH).filter((e) => PROJECTED_TABLE[e.entity_type] !== undefined);
    const events = new Map<string, Map<string, StoredEvent[]>>();
    const stored = new Map<string, Map<string, StoredColumns[]>>();
    for (const [entityType, ofType] of groupBy(batch, (e) => e.entity_type)) {
      const table = PROJECTED_TABLE[entityType];
      const syncIds = JSON.stringify(ofType.map((e) => e.entity_sync_id));
      const rows = await db.select<StoredEvent & { entity_sync_id: string }>(
        `SELECT id, entity_sync_id, event_type, occurred_at, device_id, seq, payload FROM activities
          WHERE entity_type = $1 AND entity_sync_id IN (SELECT value FROM json_each($2)) ORDER BY id`,
        [entityType, syncIds],
      );
      events.set(entityType, groupBy(rows, (row) => row.entity_sync_id));
      const columns = projectedNames(entityType).join(', ');
      const current = await db.select<StoredColumns>(
        `SELECT sync_id, ${columns} FROM ${table} WHERE sync_id IN (SELECT value FROM json_each($1))`,
        [syncIds],
      );
      stored.set(entityType, groupBy(current, (row) => row.sync_id));
    }
    const writes: Array<{ query: string; values: SqlValue[]; alone: boolean }> = [];
    for (const { entity_type, entity_sync_id } of batch) {
      const columns = projectedColumns(entity_type, eventsOf(events.get(entity_type)?.get(entity_sync_id) ?? []));
      if (!changesAnyRow(stored.get(entity_type)?.get(entity_sync_id), columns)) continue;
      const update = updateStatement(PROJECTED_TABLE[entity_type], entity_sync_id, columns);
      if (update) writes.push({ ...update, alone: entity_type === 'patient' });
    }
    await sendInOrder(writes.length, WRITES_IN_FLIGHT, {
      send: async (i) => sent(db.execute(writes[i].query, writes[i].values), () => null),
      take: () => undefined,
      // A write that can be refused is sent alone, once everything before it is answered.
      waitsAfter: (i) => writes[i].alone || writes[i + 1]?.alone === true,
    });
  }
}
