// The visit lifecycle: booking (or a walk-in), starting, ending and cancelling a visit. Each step
// appends its event and rebuilds the visit's projected columns (status, schedule, start and end)
// from the log; the operations here write only the other columns themselves. A booked visit gets
// an event in the practice's calendar in the background, and loses it when cancelled.
//
// The reads: a booking's time is local wall-clock text (YYYY-MM-DDTHH:MM); the other times are
// UTC instants in either stored form (ISO with "Z", or the database's stamp). Local "today" and
// "now" come from the window's clock and the computer's time zone and are handed to the database
// as bounds; UTC instants are ordered with julianday(), which reads both stored forms as the
// instants they denote.
import { recordActivity } from './activities';
import { type CalendarFunctions, obtainCalendarFunctions, reportEventLinkNotStored, runInBackground } from './calendarSeam';
import { asOneAction } from '../store/actions';
import { execute, select } from '../store/db';
import { getDeviceId } from '../store/device';
import { syncIdForEdit } from './entitySyncId';
import type { Statement } from './patients';
import { localDateOf, localDateTimeOf, localDayBounds, parseLocalDateTime } from '../common/localDates';
import { rebuildProjectionForEntity } from './projections';
import { now, nowIso, parseInstant, toIsoInstant } from '../common/time';
import { newUuid } from '../common/uuid';
import { keptText } from '../tables/typedText';
import { type TextStart, textStartColumns, textStartOf } from './textStart';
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
    [
      input.patientId,
      patients[0]?.sync_id ?? null,
      keptText('sessions', 'phone', input.phone ?? null),
      keptText('sessions', 'assigned_user', input.assignedUser ?? null),
      syncId,
      getDeviceId(),
    ],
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
function visitReferenceTime(row: {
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
      asOneAction(() =>
        execute("UPDATE sessions SET google_event_id = $1 WHERE id = $2 AND status <> 'cancelled'", [eventId, sessionId]),
      ),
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
    await linkingEvent(asOneAction(() => execute('UPDATE sessions SET google_event_id = NULL WHERE id = $1', [sessionId])));
  } catch (error) {
    console.warn('[google] failed to remove cancelled session from calendar:', error);
  }
}

// ---------------------------------------------------------------------------------------------
// Reads.

export interface Session {
  id: number;
  patientId: number;
  patientSyncId: string | null;
  patientName: string;
  phone: string | null;
  status: string;
  scheduledAt: string | null;
  scheduledServiceId: number | null;
  scheduledDurationMinutes: number | null;
  startedAt: string | null;
  endedAt: string | null;
  assignedUser: string | null;
  createdAt: string;
}

export interface ClinicalHistoryEntry {
  id: number;
  createdAt: string;
  subjective: string | null;
  objective: string | null;
  assessment: string | null;
  plan: string | null;
  prescriptions: string | null;
}

export interface ActivityEntry {
  id: number;
  entityType: string;
  eventType: string;
  occurredAt: string;
  /** The name the event's payload carries, for the events that name something (a visit service's
   *  events name the service); null otherwise. */
  name: string | null;
  actorName: string | null;
}

/** The thirteen values of a `Session`, from a visit and its patient (an inner join: a visit whose
 *  patient row is missing is never returned; a deleted patient's visits are). */
const SESSION_FROM = `SELECT s.id AS id, s.patient_id AS patientId, s.patient_sync_id AS patientSyncId,
         p.first_name || ' ' || p.last_name AS patientName, s.phone AS phone, s.status AS status,
         s.scheduled_at AS scheduledAt, s.scheduled_service_id AS scheduledServiceId,
         s.scheduled_duration_minutes AS scheduledDurationMinutes, s.started_at AS startedAt,
         s.ended_at AS endedAt, s.assigned_user AS assignedUser, s.created_at AS createdAt
    FROM sessions s JOIN patients p ON p.id = s.patient_id`;

const ENDED = "s.ended_at IS NOT NULL AND s.ended_at <> ''";

export async function getSessionById(sessionId: number): Promise<Session | null> {
  const rows = await select<Session>(`${SESSION_FROM} WHERE s.id = $1`, [sessionId]);
  return rows[0] ?? null;
}

/** The patient's open visit that started last (visits not started come after the others). */
export async function getOpenSessionForPatient(patientId: number): Promise<number | null> {
  const rows = await select<{ id: number }>(
    `SELECT id FROM sessions
      WHERE patient_id = $1 AND (ended_at IS NULL OR ended_at = '') AND status <> 'cancelled'
      ORDER BY started_at IS NULL, julianday(started_at) DESC, id DESC LIMIT 1`,
    [patientId],
  );
  return rows[0]?.id ?? null;
}

/** Visits booked from `from` (included) to `to` (excluded), compared as local wall-clock text, so
 *  two calendar dates take in every booking of the days between; cancelled ones are left out. */
/** The statement of `getScheduledSessions` (the schedule's benchmark reads it as it stands). */
export function scheduledSessionsStatement(from: string, to: string): Statement {
  return {
    query: `${SESSION_FROM}
      WHERE s.status <> 'cancelled' AND s.scheduled_at IS NOT NULL AND s.scheduled_at >= $1 AND s.scheduled_at < $2
      ORDER BY s.scheduled_at, s.id`,
    values: [from, to],
  };
}

export async function getScheduledSessions(from: string, to: string): Promise<Session[]> {
  const { query, values } = scheduledSessionsStatement(from, to);
  return select<Session>(query, values);
}

/** Scheduled and active visits booked for today's local date or started on it (an ended visit
 *  stays "active" and so is listed); booked ones latest first, then by start, walk-ins last.
 *  Today's visits are found through the booking's date and the start's instant, each indexed;
 *  the status, "active" on every visit that ever started, is only tested (the unary plus keeps
 *  the planner from reading the visits by it). */
export async function getTodaySessions(): Promise<Session[]> {
  const today = localDateOf(now());
  const bounds = localDayBounds(today)!;
  return select<Session>(
    `${SESSION_FROM}
      WHERE +s.status IN ('scheduled', 'active')
        AND (substr(s.scheduled_at, 1, 10) = $1
             OR (julianday(s.started_at) >= julianday($2) AND julianday(s.started_at) < julianday($3)))
      ORDER BY s.scheduled_at IS NULL, s.scheduled_at DESC, julianday(s.started_at) DESC, s.id DESC`,
    [today, toIsoInstant(bounds.start), toIsoInstant(bounds.end)],
  );
}

/** Bookings still to come: scheduled visits whose booked local time is later than now, to the
 *  second. Booked times compare as text with the local time of now, in the same form; they are
 *  read from the booked times' index, and the status only tested (bookings never started stay
 *  "scheduled" for good). */
const UPCOMING = "+s.status = 'scheduled' AND s.scheduled_at IS NOT NULL AND s.scheduled_at > $1";

export async function getUpcomingSessions(offset: number, limit: number): Promise<Session[]> {
  return select<Session>(`${SESSION_FROM} WHERE ${UPCOMING} ORDER BY s.scheduled_at, s.id LIMIT $2 OFFSET $3`, [
    localDateTimeOf(now()),
    limit,
    offset,
  ]);
}

/** Counts what `getUpcomingSessions` pages through, over the same join. */
export async function getUpcomingSessionsCount(): Promise<number> {
  const rows = await select<{ count: number }>(
    `SELECT COUNT(*) AS count FROM sessions s JOIN patients p ON p.id = s.patient_id WHERE ${UPCOMING}`,
    [localDateTimeOf(now())],
  );
  return Number(rows[0]?.count ?? 0);
}

/** Every visit of the patient, newest first by its booking (local time), else its start, else its
 *  creation, compared as instants. */
/** The statement behind `getPatientSessions` (the patient record's benchmark runs it on its own). */
export function patientSessionsStatement(patientId: number): Statement {
  return { query: `${SESSION_FROM} WHERE s.patient_id = $1`, values: [patientId] };
}

export async function getPatientSessions(patientId: number): Promise<Session[]> {
  const { query, values } = patientSessionsStatement(patientId);
  const sessions = await select<Session>(query, values);
  const keyed = sessions.map((session) => ({
    session,
    at:
      visitReferenceTime({
        scheduled_at: session.scheduledAt,
        started_at: session.startedAt,
        created_at: session.createdAt,
      }) ?? Number.NEGATIVE_INFINITY,
  }));
  keyed.sort((a, b) => (a.at === b.at ? b.session.id - a.session.id : b.at - a.at));
  return keyed.map(({ session }) => session);
}

/** The patient's consultations that are not deleted (drafts and cancelled visits included) with
 *  their findings; services without a findings row are left out. Empty texts read as null. */
export async function getPatientClinicalHistory(patientId: number): Promise<ClinicalHistoryEntry[]> {
  const { query, values } = patientClinicalHistoryStatement(patientId);
  return select<ClinicalHistoryEntry>(query, values);
}

/** The consultations of `getPatientClinicalHistory`, newest first. The services are reached
 *  through the patient's visits; the deletion mark, empty on almost every service, is only tested. */
const CONSULTATIONS = `FROM session_services ss
       JOIN sessions s ON s.id = ss.session_id
       JOIN general_consultation_service c ON c.session_service_id = ss.id
      WHERE s.patient_id = $1 AND ss.kind = 'consultation' AND +ss.deleted_at IS NULL
      ORDER BY julianday(ss.created_at) DESC, ss.id DESC`;

/** The statement behind `getPatientLastAssessment` (the patient record's benchmark runs it on its own). */
export function patientLastAssessmentStatement(patientId: number): Statement {
  return { query: `SELECT ${textStartColumns("NULLIF(c.assessment, '')", 'assessment')} ${CONSULTATIONS} LIMIT 1`, values: [patientId] };
}

/** The start of the assessment of the patient's newest consultation (the first entry of its
 *  clinical history); null when it has none, also when an older one has one. */
export async function getPatientLastAssessment(patientId: number): Promise<TextStart | null> {
  const { query, values } = patientLastAssessmentStatement(patientId);
  const rows = await select<{ assessment: string | null; assessmentMore: number | null }>(query, values);
  return rows.length === 0 ? null : textStartOf(rows[0].assessment, rows[0].assessmentMore);
}

/** The statement behind `getPatientClinicalHistory` (the patient record's benchmark runs it on its own). */
export function patientClinicalHistoryStatement(patientId: number): Statement {
  return {
    query: `SELECT ss.id AS id, ss.created_at AS createdAt,
            NULLIF(c.subjective, '') AS subjective, NULLIF(c.objective, '') AS objective,
            NULLIF(c.assessment, '') AS assessment, NULLIF(c.plan, '') AS plan,
            NULLIF(c.prescriptions, '') AS prescriptions
       ${CONSULTATIONS}`,
    values: [patientId],
  };
}

/** The events of the patient itself, of its visits and of the services of those visits (deleted
 *  ones included), by id and occurrence. Each branch is one lookup on the activities' entity index. */
const TIMELINE = `
  SELECT id, occurred_at AS occurredAt
    FROM activities
   WHERE entity_type = 'patient' AND entity_sync_id IN (SELECT sync_id FROM patients WHERE id = $1)
  UNION ALL
  SELECT id, occurred_at
    FROM activities
   WHERE entity_type = 'session' AND entity_sync_id IN (SELECT sync_id FROM sessions WHERE patient_id = $1)
  UNION ALL
  SELECT id, occurred_at
    FROM activities
   WHERE entity_type = 'session_service' AND entity_sync_id IN (
         SELECT ss.sync_id FROM session_services ss JOIN sessions s ON s.id = ss.session_id WHERE s.patient_id = $1)`;

/** The name an entry shows: a visit service's events carry the service's name in their payload
 *  (a text or a number); the other events name nothing the feed shows, and their payloads (a
 *  patient's whole record, say) are never read. A payload that is no JSON object names nothing. */
const ENTRY_NAME = `CASE WHEN a.entity_type = 'session_service' AND json_valid(a.payload)
       AND json_type(a.payload, '$.name') IN ('text', 'integer', 'real')
      THEN CAST(json_extract(a.payload, '$.name') AS TEXT) END`;

/** The statements behind `getPatientActivityTimeline` and `getPatientActivityTimelineCount` (the
 *  patient record's benchmark runs them on their own). The page is picked by sorting the entries'
 *  ids and times alone; only the entries of that page are read. */
export function patientActivityTimelineStatement(patientId: number, offset: number, limit: number): Statement {
  return {
    query: `SELECT a.id AS id, a.entity_type AS entityType, a.event_type AS eventType, a.occurred_at AS occurredAt,
            ${ENTRY_NAME} AS name, a.actor_name AS actorName
       FROM (SELECT id, occurredAt FROM (${TIMELINE}) ORDER BY julianday(occurredAt) DESC, id DESC LIMIT $2 OFFSET $3) AS chosen
       JOIN activities a ON a.id = chosen.id
      ORDER BY julianday(chosen.occurredAt) DESC, chosen.id DESC`,
    values: [patientId, limit, offset],
  };
}

export function patientActivityTimelineCountStatement(patientId: number): Statement {
  return { query: `SELECT COUNT(*) AS count FROM (${TIMELINE})`, values: [patientId] };
}

/** The patient's time line, latest first by the instant each event occurred at. */
export async function getPatientActivityTimeline(patientId: number, offset: number, limit: number): Promise<ActivityEntry[]> {
  const { query, values } = patientActivityTimelineStatement(patientId, offset, limit);
  return select<ActivityEntry>(query, values);
}

export async function getPatientActivityTimelineCount(patientId: number): Promise<number> {
  const { query, values } = patientActivityTimelineCountStatement(patientId);
  const rows = await select<{ count: number }>(query, values);
  return Number(rows[0]?.count ?? 0);
}

/** The trimmed search as a LIKE pattern of a part of a text, or null when there is none. */
function searchPattern(search: string | null | undefined): string | null {
  const text = typeof search === 'string' ? search.trim() : '';
  return text === '' ? null : `%${text}%`;
}

const NAMED = "p.first_name || ' ' || p.last_name LIKE $1";

/** Ended visits (an end time set, whatever the status) whose patient's first and last name, or
 *  whose phone, contains the trimmed search. Count and page share this filter and its join. */
function endedFilter(search: string | null | undefined): { where: string; values: string[] } {
  const pattern = searchPattern(search);
  if (pattern === null) return { where: ENDED, values: [] };
  return { where: `${ENDED} AND (${NAMED} OR s.phone LIKE $1)`, values: [pattern] };
}

/** The count goes patient by patient (CROSS JOIN keeps that order): each patient's ended visits
 *  are one range of the patients' visits index, so no visit's row is read; the other way round,
 *  every ended visit would look its patient up. A search counts the visits of the patients whose
 *  name matches, tested once a patient, and then those of the other patients whose own phone
 *  matches (the names are never null, so the two never overlap): testing the name on every
 *  visit took twice as long. A part of a phone is found only by reading every visit's phone. */
export function sessionsCountStatement(search?: string | null): Statement {
  const pattern = searchPattern(search);
  const patientsVisits = `FROM patients p CROSS JOIN sessions s ON s.patient_id = p.id WHERE ${ENDED}`;
  if (pattern === null) return { query: `SELECT COUNT(*) AS count ${patientsVisits}`, values: [] };
  return {
    query: `SELECT (SELECT COUNT(*) ${patientsVisits} AND ${NAMED})
                 + (SELECT COUNT(*) FROM sessions s JOIN patients p ON p.id = s.patient_id
                     WHERE ${ENDED} AND s.phone LIKE $1 AND NOT (${NAMED})) AS count`,
    values: [pattern],
  };
}

export async function getSessionsCount(search?: string | null): Promise<number> {
  const { query, values } = sessionsCountStatement(search);
  const rows = await select<{ count: number }>(query, values);
  return Number(rows[0]?.count ?? 0);
}

/** The page is read along the index of the end instants, latest first, and stops at its end. */
export function sessionsPageStatement(page: number, pageSize: number, search?: string | null): Statement {
  const { where, values } = endedFilter(search);
  const n = values.length;
  return {
    query: `${SESSION_FROM} WHERE ${where} ORDER BY julianday(s.ended_at) DESC, s.id DESC LIMIT $${n + 1} OFFSET $${n + 2}`,
    values: [...values, pageSize, page * pageSize],
  };
}

export async function getSessionsPage(page: number, pageSize: number, search?: string | null): Promise<Session[]> {
  const { query, values } = sessionsPageStatement(page, pageSize, search);
  return select<Session>(query, values);
}
