// What the patient record derives from the patient's visits, loaded newest first. A booking's
// time is local wall-clock text and is read as written (a booking still to come is one whose
// booked time is later than now in the same local form, compared as text, as the data store's
// upcoming list does); a visit's start, end and creation are UTC instants and are shown by the
// local date on which they fell.
import { localDateTimeOf, parseInstant, type Session } from '../data';
import { DEFAULT_VISIT_MINUTES, formatDate, timeRange } from '../visitTimes/timeSlots';
import { localDateOfInstant } from '../visitTimes/visitInstants';

/** Tells of each visit whether it is a booking still to come at `nowMs`. */
function upcomingAt(nowMs: number): (visit: Session) => boolean {
  const now = localDateTimeOf(nowMs);
  return (visit) => visit.status === 'scheduled' && !!visit.scheduledAt && visit.scheduledAt.replace(' ', 'T') > now;
}

/** The bookings still to come, in the loaded order (the furthest first). */
export function upcomingVisits(visits: readonly Session[], nowMs: number): Session[] {
  return visits.filter(upcomingAt(nowMs));
}

/** Every other visit, in the loaded order: ended, cancelled, in progress, bookings whose time has
 *  passed or that have none. */
export function earlierVisits(visits: readonly Session[], nowMs: number): Session[] {
  const upcoming = upcomingAt(nowMs);
  return visits.filter((visit) => !upcoming(visit));
}

/** Whether two derived lists hold the same visits in the same order. */
export function sameVisitList(a: readonly Session[], b: readonly Session[]): boolean {
  return a.length === b.length && a.every((visit, i) => visit === b[i]);
}

/** The visit in progress: the first "active" one of the list without an end. */
export function currentVisitOf(visits: readonly Session[]): Session | null {
  return visits.find((visit) => visit.status === 'active' && !visit.endedAt) ?? null;
}

/** The end (else the start) of the latest visit that was not cancelled, compared as instants; a
 *  text that is no instant counts as earlier than every instant. Null when there is none. */
export function lastVisitAt(visits: readonly Session[]): string | null {
  let latest: { text: string; at: number } | null = null;
  for (const visit of visits) {
    if (visit.status === 'cancelled') continue;
    const text = visit.endedAt || visit.startedAt;
    if (!text) continue;
    const at = parseInstant(text) ?? Number.NEGATIVE_INFINITY;
    if (latest === null || at > latest.at) latest = { text, at };
  }
  return latest?.text ?? null;
}

/** "Mar 5, 2026" of the local date on which a stored instant fell; a text that is no instant is
 *  shown by its own date part. */
export function formatInstantDate(text: string): string {
  return formatDate(localDateOfInstant(text) || text);
}

/** The date of a past visit: its end, else its start, else its booked date as written, else its
 *  creation. */
export function pastVisitDate(visit: Session): string {
  if (visit.endedAt) return formatInstantDate(visit.endedAt);
  if (visit.startedAt) return formatInstantDate(visit.startedAt);
  if (visit.scheduledAt) return formatDate(visit.scheduledAt);
  return formatInstantDate(visit.createdAt);
}

/** "10:00 – 10:30" of a booking (15 minutes without a length), not wrapped at midnight. */
export function visitTimeRange(visit: Session): string {
  return timeRange(visit.scheduledAt ?? '', visit.scheduledDurationMinutes ?? DEFAULT_VISIT_MINUTES);
}

export type PastVisitBadge = { color: 'red' | 'green' | 'blue'; key: string };

/** The badge of a past visit: cancelled, else finished once it has an end, else its status. */
export function pastVisitBadge(visit: Session): PastVisitBadge {
  if (visit.status === 'cancelled') return { color: 'red', key: 'sessions.status.cancelled' };
  if (visit.endedAt) return { color: 'green', key: 'sessions.status.ended' };
  return { color: 'blue', key: `sessions.status.${visit.status}` };
}
