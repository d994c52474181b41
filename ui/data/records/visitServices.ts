// The services performed in a visit. A service is copied from the catalogue when it is added, is
// a draft while its findings are captured and final once the doctor finishes it. Its status,
// name, price and deletion are projected from its events, except for the quiet saving of a
// draft, which writes the row directly. Adding a service also moves the visit lifecycle: it
// starts the visit, and ends the visit this window last added a service to.
import { recordActivity } from './activities';
import { execute, select } from '../store/db';
import { getDeviceId } from '../store/device';
import { syncIdForEdit } from './entitySyncId';
import { localDayBounds } from '../common/localDates';
import { rebuildProjectionForEntity } from './projections';
import { getGeneralConsultation, getGeneralService, getPediatricConsultation } from './serviceDetails';
import { toDatabaseStamp } from '../common/time';
import { newUuid } from '../common/uuid';
import { keptText } from '../tables/typedText';
import { endSession, startSession } from './visits';
import { runWriteHook } from './writeHook';

export interface SessionServiceInput {
  sessionId: number;
  serviceId?: number | null;
  name: string;
  icon?: string | null;
  color?: string | null;
  price?: number | null;
  kind?: string | null;
  /** "final" when left out; only "draft" keeps the row out of the sync until it changes. */
  status?: string | null;
}

export interface SessionServiceUpdate {
  name?: string | null;
  price?: number | null;
  status?: string;
}

export interface SessionService {
  id: number;
  sessionId: number;
  serviceId: number | null;
  name: string;
  icon: string | null;
  color: string | null;
  price: number | null;
  kind: string;
  status: string;
  createdAt: string;
  updatedAt: string;
  /** The JSON text of a consultation's or pediatric checkup's findings, or null. */
  formData: string | null;
  /** The notes of a simple service, or null. */
  notes: string | null;
}

export interface ReportRow {
  id: number;
  sessionId: number;
  serviceId: number | null;
  name: string;
  price: number | null;
  kind: string;
  /** The stored UTC stamp, YYYY-MM-DD HH:MM:SS. */
  createdAt: string;
}

/** The visit this window last added a service to; null until the first addition. */
let lastServiceSessionId: number | null = null;

function isEmpty(text: string | null | undefined): boolean {
  return text === null || text === undefined || text === '';
}

/** Starts the visit when it has not started, and ends this window's previous visit at the time
 *  its latest remaining service was added (a database stamp, kept in that form). */
async function switchCurrentSession(sessionId: number): Promise<void> {
  const visits = await select<{ started_at: string | null }>('SELECT started_at FROM sessions WHERE id = $1', [sessionId]);
  if (visits.length > 0 && isEmpty(visits[0].started_at)) await startSession(sessionId);

  const previous = lastServiceSessionId;
  if (previous !== null && previous !== sessionId) {
    const before = await select<{ ended_at: string | null }>('SELECT ended_at FROM sessions WHERE id = $1', [previous]);
    if (before.length > 0 && isEmpty(before[0].ended_at)) {
      const latest = await select<{ created_at: string | null }>(
        `SELECT created_at FROM session_services
          WHERE session_id = $1 AND deleted_at IS NULL AND created_at IS NOT NULL
          ORDER BY julianday(created_at) DESC, id DESC LIMIT 1`,
        [previous],
      );
      const at = latest[0]?.created_at;
      if (typeof at === 'string' && at !== '') await endSession(previous, at);
    }
  }
  lastServiceSessionId = sessionId;
}

export async function addSessionService(typed: SessionServiceInput): Promise<number> {
  const input = { ...typed, name: keptText('session_services', 'name', typed.name) };
  await switchCurrentSession(input.sessionId);
  const visits = await select<{ sync_id: string | null }>('SELECT sync_id FROM sessions WHERE id = $1', [input.sessionId]);
  const syncId = newUuid();
  const serviceId = input.serviceId ?? null;
  const price = input.price ?? 0;
  const kind = input.kind ?? 'simple';
  const status = input.status ?? 'final';
  const inserted = await execute(
    `INSERT INTO session_services
       (session_id, session_sync_id, service_id, name, icon, color, price, kind, status, sync_id, device_id, needs_sync)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)`,
    [
      input.sessionId,
      visits[0]?.sync_id ?? null,
      serviceId,
      input.name ?? null,
      input.icon ?? null,
      input.color ?? null,
      price,
      kind,
      status,
      syncId,
      getDeviceId(),
      status === 'draft' ? 0 : 1,
    ],
  );
  await recordActivity({
    entityType: 'session_service',
    entitySyncId: syncId,
    eventType: 'session_service.added',
    payload: { service_id: serviceId, name: input.name, kind, price },
  });
  await rebuildProjectionForEntity('session_service', syncId);
  if (status !== 'draft') runWriteHook();
  return inserted.lastInsertId || 0;
}

/** Saves a draft quietly, or logs a finalisation or an edit after finalising. The quiet save
 *  touches only rows that are still drafts, so a late autosave can never undo a finalisation. */
export async function updateSessionService(id: number, typed: SessionServiceUpdate): Promise<void> {
  const update = Object.prototype.hasOwnProperty.call(typed, 'name')
    ? { ...typed, name: keptText('session_services', 'name', typed.name) }
    : typed;
  const has = (key: keyof SessionServiceUpdate) => Object.prototype.hasOwnProperty.call(update, key);
  if (update.status === 'draft') {
    const sets: string[] = [];
    const values: Array<string | number | null> = [];
    if (has('name')) {
      values.push(update.name ?? null);
      sets.push(`name = $${values.length}`);
    }
    if (has('price')) {
      values.push(update.price ?? 0);
      sets.push(`price = $${values.length}`);
    }
    values.push(id);
    await execute(
      `UPDATE session_services SET ${[...sets, "status = 'draft'", 'updated_at = CURRENT_TIMESTAMP'].join(', ')}
        WHERE id = $${values.length} AND status = 'draft'`,
      values,
    );
    return;
  }
  const syncId = await syncIdForEdit('session_services', id);
  if (syncId === null) return;
  const payload: { name?: string | null; price?: number | null } = {};
  if (has('name')) payload.name = update.name;
  if (has('price')) payload.price = update.price;
  await recordActivity({
    entityType: 'session_service',
    entitySyncId: syncId,
    eventType: update.status === 'final' ? 'session_service.finalized' : 'session_service.edited_after_final',
    payload,
  });
  await rebuildProjectionForEntity('session_service', syncId);
  await execute('UPDATE session_services SET updated_at = CURRENT_TIMESTAMP, needs_sync = 1 WHERE id = $1', [id]);
  runWriteHook();
}

/** A final service is soft-deleted through its event and keeps its findings; any other (a draft,
 *  or a final one of older data without a sync id) is removed with its findings. */
export async function deleteSessionService(id: number): Promise<void> {
  const rows = await select<{ sync_id: string | null; status: string }>(
    'SELECT sync_id, status FROM session_services WHERE id = $1',
    [id],
  );
  if (rows.length === 0) return;
  const { sync_id: syncId, status } = rows[0];
  const hasSyncId = typeof syncId === 'string' && syncId !== '';
  if (status === 'final' && hasSyncId) {
    await recordActivity({ entityType: 'session_service', entitySyncId: syncId, eventType: 'session_service.deleted' });
    await rebuildProjectionForEntity('session_service', syncId);
    await execute('UPDATE session_services SET updated_at = CURRENT_TIMESTAMP, needs_sync = 1 WHERE id = $1', [id]);
  } else {
    // The findings refer to the row, so they go first.
    await execute('DELETE FROM general_service WHERE session_service_id = $1', [id]);
    await execute('DELETE FROM general_consultation_service WHERE session_service_id = $1', [id]);
    await execute('DELETE FROM pediatric_consultation_service WHERE session_service_id = $1', [id]);
    await execute('DELETE FROM session_services WHERE id = $1', [id]);
    if (hasSyncId) {
      await recordActivity({ entityType: 'session_service', entitySyncId: syncId, eventType: 'session_service.deleted' });
    }
  }
  runWriteHook();
}

type StoredService = Omit<SessionService, 'formData' | 'notes'>;

const SERVICE_COLUMNS = `id, session_id AS sessionId, service_id AS serviceId, name, icon, color, price, kind, status,
       created_at AS createdAt, updated_at AS updatedAt`;

/** Attaches the findings the service's kind reads: consultation and pediatric findings as JSON
 *  text, a simple service's notes as text. */
async function attachServiceDetail(service: StoredService): Promise<SessionService> {
  if (service.kind === 'consultation') {
    const value = await getGeneralConsultation(service.id);
    return { ...service, formData: value === null ? null : JSON.stringify(value), notes: null };
  }
  if (service.kind === 'pediatric') {
    const value = await getPediatricConsultation(service.id);
    return { ...service, formData: value === null ? null : JSON.stringify(value), notes: null };
  }
  const value = await getGeneralService(service.id);
  return { ...service, formData: null, notes: value === null ? null : value.notes };
}

/** The visit's services that are not deleted, drafts included, oldest first. */
export async function getSessionServices(sessionId: number): Promise<SessionService[]> {
  const rows = await select<StoredService>(
    `SELECT ${SERVICE_COLUMNS} FROM session_services
      WHERE session_id = $1 AND deleted_at IS NULL ORDER BY julianday(created_at), id`,
    [sessionId],
  );
  const services: SessionService[] = [];
  for (const row of rows) services.push(await attachServiceDetail(row));
  return services;
}

export async function getSessionServiceById(id: number): Promise<SessionService | null> {
  const rows = await select<StoredService>(
    `SELECT ${SERVICE_COLUMNS} FROM session_services WHERE id = $1 AND deleted_at IS NULL`,
    [id],
  );
  return rows.length === 0 ? null : attachServiceDetail(rows[0]);
}

/** The patient of the service's visit; soft-deleted services still answer. */
export async function getSessionServicePatientContext(id: number): Promise<{ patientId: number } | null> {
  const rows = await select<{ patientId: number | null }>(
    `SELECT s.patient_id AS patientId FROM session_services ss JOIN sessions s ON s.id = ss.session_id WHERE ss.id = $1`,
    [id],
  );
  const patientId = rows[0]?.patientId;
  return patientId === null || patientId === undefined ? null : { patientId };
}

/** When the final service was last edited (finalising is not an edit), or null. */
export async function getSessionServiceEditedAt(id: number): Promise<string | null> {
  const rows = await select<{ sync_id: string | null }>('SELECT sync_id FROM session_services WHERE id = $1', [id]);
  const syncId = rows[0]?.sync_id;
  if (typeof syncId !== 'string' || syncId === '') return null;
  const edits = await select<{ occurred_at: string }>(
    `SELECT occurred_at FROM activities
      WHERE entity_type = 'session_service' AND entity_sync_id = $1 AND event_type = 'session_service.edited_after_final'
      ORDER BY julianday(occurred_at) DESC, id DESC LIMIT 1`,
    [syncId],
  );
  return edits[0]?.occurred_at ?? null;
}

/** The plain sum of the prices of the visit's services that are not deleted, drafts included; a
 *  price that is not a number counts 0. */
export async function getSessionCharges(sessionId: number): Promise<number> {
  const rows = await select<{ price: unknown }>(
    'SELECT price FROM session_services WHERE session_id = $1 AND deleted_at IS NULL ORDER BY id',
    [sessionId],
  );
  let total = 0;
  for (const { price } of rows) if (typeof price === 'number' && Number.isFinite(price)) total += price;
  return total;
}

/** The services not deleted that were added on the local calendar dates from `from` to `to`, both
 *  included, oldest first. A stamp counts on the local day it falls on (a service added at 00:30
 *  local time, still the previous day in UTC, counts on its local day); the rows keep their
 *  stored UTC stamps. */
export async function getSessionServicesBetween(from: string, to: string): Promise<ReportRow[]> {
  const statement = sessionServicesBetweenStatement(from, to);
  return statement === null ? [] : select<ReportRow>(statement.query, statement.values);
}

/** The statement `getSessionServicesBetween` runs, or null when the dates select nothing (the
 *  reports benchmark runs it on the C API too). */
export function sessionServicesBetweenStatement(from: string, to: string): { query: string; values: string[] } | null {
  const first = localDayBounds(from);
  const last = localDayBounds(to);
  if (first === null || last === null || first.start >= last.end) return null;
  return {
    query: `SELECT id, session_id AS sessionId, service_id AS serviceId, name, price, kind, created_at AS createdAt
       FROM session_services
      WHERE deleted_at IS NULL AND datetime(created_at) >= $1 AND datetime(created_at) < $2
      ORDER BY julianday(created_at), id`,
    values: [toDatabaseStamp(first.start), toDatabaseStamp(last.end)],
  };
}
