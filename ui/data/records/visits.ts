// The visit lifecycle: booking (or a walk-in), starting, ending and cancelling a visit. Each step
// appends its event and rebuilds the visit's projected columns (status, schedule, start and end)
// from the log; the operations here write only the other columns themselves. A booked visit gets
// an event in the practice's calendar in the background, and loses it when cancelled.
import { recordActivity } from './activities';
import { type CalendarFunctions, obtainCalendarFunctions, reportEventLinkNotStored, runInBackground } from './calendarSeam';
import { execute, select } from '../store/db';
import { getDeviceId } from '../store/device';
import { syncIdForEdit } from './entitySyncId';
import { parseLocalDateTime } from '../common/localDates';
import { rebuildProjectionForEntity } from './projections';
import { now, nowIso, parseInstant } from '../common/time';
import { newUuid } from '../common/uuid';
import { runWriteHook } from './writeHook';

export type { SessionCalendarInput } from './calendarSeam';

export interface SessionInput {
  patientId: number;
  phone?: string | null;
  assignedUser?: string | null;
  /** The first status; "scheduled" when left out. */
  status?: string;
  /** The booked start as local wall-clock time, YYYY-MM-DDTHH:MM; null for a walk-in. */
  scheduledAt?: string | null;
  scheduledServiceId?: number | null;
  scheduledDurationMinutes?: number | null;
}

export interface SessionScheduling {
  scheduledAt?: string | null;
  scheduledServiceId?: number | null;
  scheduledDurationMinutes?: number | null;
}

export async function createSession(input: SessionInput): Promise<number> {
  const status = input.status ?? 'scheduled';
  const syncId = newUuid();
  const patients = await select<{ sync_id: string | null }>('SELECT sync_id FROM patients WHERE id = $1', [
    input.patientId,
  ]);
  const inserted = await execute(
    `INSERT INTO sessions (patient_id, patient_sync_id, phone, status, assigned_user, sync_id, device_id, needs_sync)
     VALUES ($1, $2, $3, 'scheduled', $4, $5, $6, 1)`,
    [input.patientId, patients[0]?.sync_id ?? null, input.phone ?? null, input.assignedUser ?? null, syncId, getDeviceId()],
  );
  await recordActivity({
    entityType: 'session',
    entitySyncId: syncId,
    eventType: 'session.created',
    payload: {
      status,
      scheduled_at: input.scheduledAt ?? null,
      scheduled_service_id: input.scheduledServiceId ?? null,
      scheduled_duration_minutes: input.scheduledDurationMinutes ?? null,
    },
  });
  await rebuildProjectionForEntity('session', syncId);
  const id = inserted.lastInsertId || 0;
  if (status === 'scheduled' && typeof input.scheduledAt === 'string' && input.scheduledAt !== '') {
    runInBackground(() => syncScheduledSessionToCalendar(id, input));
  }
  runWriteHook();
  return id;
}

/** Logs a check-in or check-out at the time given (kept in the form passed) or now. */
async function logVisitTime(
  sessionId: number,
  at: string | undefined,
  eventType: 'session.checked_in' | 'session.checked_out',
): Promise<void> {
  const syncId = await syncIdForEdit('sessions', sessionId);
  if (syncId === null) return;
  const time = at ?? nowIso();
  const key = eventType === 'session.checked_in' ? 'checked_in_at' : 'checked_out_at';
  await recordActivity({
    entityType: 'session',
    entitySyncId: syncId,
    eventType,
    payload: { [key]: time },
    occurredAt: time,
  });
  await rebuildProjectionForEntity('session', syncId);
  await execute('UPDATE sessions SET updated_at = CURRENT_TIMESTAMP, needs_sync = 1 WHERE id = $1', [sessionId]);
  runWriteHook();
}

/** Starts the visit: status "active", `started_at` = the time. */
export function startSession(sessionId: number, at?: string): Promise<void> {
  return logVisitTime(sessionId, at, 'session.checked_in');
}

/** Ends the visit: `ended_at` = the time; the status stays as it was. */
export function endSession(sessionId: number, at?: string): Promise<void> {
  return logVisitTime(sessionId, at, 'session.checked_out');
}

export async function cancelSession(sessionId: number): Promise<void> {
  const syncId = await syncIdForEdit('sessions', sessionId);
  if (syncId === null) return;
  await recordActivity({ entityType: 'session', entitySyncId: syncId, eventType: 'session.cancelled' });
  await rebuildProjectionForEntity('session', syncId);
  const events = await select<{ google_event_id: string | null }>('SELECT google_event_id FROM sessions WHERE id = $1', [
    sessionId,
  ]);
  const eventId = events[0]?.google_event_id;
  if (typeof eventId === 'string' && eventId !== '') {
    runInBackground(() => removeCancelledSessionFromCalendar(sessionId, eventId));
  }
  await execute('UPDATE sessions SET updated_at = CURRENT_TIMESTAMP, needs_sync = 1 WHERE id = $1', [sessionId]);
  runWriteHook();
}

/** The instant a visit is compared by: its booking (local time), else its start, else its
 *  creation stamp (both UTC). */
export function visitReferenceTime(row: {
  scheduled_at: string | null;
  started_at: string | null;
  created_at: string | null;
}): number | null {
  if (row.scheduled_at !== null) return parseLocalDateTime(row.scheduled_at);
  if (row.started_at !== null) return parseInstant(row.started_at);
  return parseInstant(row.created_at);
}

/** The patient's open visit nearest to now in either direction (a booking next week counts as
 *  much as a start last week), or a new unstarted visit when there is none. */
export async function getOrStartSessionForPatient(patientId: number, scheduling?: SessionScheduling): Promise<number> {
  const open = await select<{ id: number; scheduled_at: string | null; started_at: string | null; created_at: string | null }>(
    `SELECT id, scheduled_at, started_at, created_at FROM sessions
      WHERE patient_id = $1 AND (ended_at IS NULL OR ended_at = '') AND status <> 'cancelled'`,
    [patientId],
  );
  const current = Math.floor(now() / 1000);
  let nearest: { id: number; distance: number } | null = null;
  for (const row of open) {
    const at = visitReferenceTime(row);
    const distance = at === null ? Number.POSITIVE_INFINITY : Math.abs(Math.floor(at / 1000) - current);
    if (nearest === null || distance < nearest.distance) nearest = { id: row.id, distance };
  }
  if (nearest !== null) return nearest.id;
  return createSession({
    patientId,
    status: 'scheduled',
    scheduledAt: scheduling?.scheduledAt ?? null,
    scheduledServiceId: scheduling?.scheduledServiceId ?? null,
    scheduledDurationMinutes: scheduling?.scheduledDurationMinutes ?? null,
  });
}

/** The calendar task of a booked visit. It never fails its caller: a failure is only logged,
 *  and the visit then keeps no event id. */
async function syncScheduledSessionToCalendar(sessionId: number, input: SessionInput): Promise<void> {
  try {
    const serviceId = input.scheduledServiceId;
    const [patients, services] = await Promise.all([
      select<{ first_name: string; last_name: string }>('SELECT first_name, last_name FROM patients WHERE id = $1', [
        input.patientId,
      ]),
      serviceId !== null && serviceId !== undefined && serviceId !== 0
        ? select<{ name: string }>('SELECT name FROM services WHERE id = $1', [serviceId])
        : Promise.resolve([]),
    ]);
    const patient = patients[0];
    if (!patient) return;
    const calendar = await obtainCalendarFunctions();
    if (calendar === null) return;
    const eventId = await calendar.createCalendarEventForSession({
      patientName: `${patient.first_name} ${patient.last_name}`,
      serviceName: services[0]?.name ?? null,
      scheduledAt: input.scheduledAt as string,
      durationMinutes: input.scheduledDurationMinutes ?? null,
    });
    if (typeof eventId !== 'string' || eventId === '') return;
    const stored = await linkingEvent(
      execute("UPDATE sessions SET google_event_id = $1 WHERE id = $2 AND status <> 'cancelled'", [eventId, sessionId]),
    );
    // Cancelled while the calendar was answering: the cancellation found no event to remove, so
    // the event made for it is removed here instead of staying in the calendar.
    if (stored.rowsAffected === 0) await deleteEvent(calendar, eventId);
  } catch (error) {
    console.warn('[google] failed to sync scheduled session to calendar:', error);
  }
}

/** The write of a visit's event id; its failure is also handed on, to be told. */
async function linkingEvent<T>(write: Promise<T>): Promise<T> {
  try {
    return await write;
  } catch (error) {
    reportEventLinkNotStored(error);
    throw error;
  }
}

async function deleteEvent(calendar: CalendarFunctions, eventId: string): Promise<void> {
  try {
    await calendar.deleteCalendarEvent(eventId);
  } catch (error) {
    console.warn('[google] failed to remove cancelled session from calendar:', error);
  }
}

/** Removes a cancelled visit's calendar event, then forgets the event id whether or not the
 *  removal succeeded. */
async function removeCancelledSessionFromCalendar(sessionId: number, eventId: string): Promise<void> {
  try {
    const calendar = await obtainCalendarFunctions();
    if (calendar !== null) await deleteEvent(calendar, eventId);
    await linkingEvent(execute('UPDATE sessions SET google_event_id = NULL WHERE id = $1', [sessionId]));
  } catch (error) {
    console.warn('[google] failed to remove cancelled session from calendar:', error);
  }
}
