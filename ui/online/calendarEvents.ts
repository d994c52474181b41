// Calendar events for booked visits. Both functions never fail their caller (the data store's
// background calendar work): a failure is logged, gives the neutral answer, and is told to the
// user once per run of failures, since the practice's calendar then differs from its schedule.
import { parseInstant, parseLocalDateTime, type SessionCalendarInput } from '../data';
import { invoke } from '../host';
import { backgroundWrite } from '../widgets/tellUser';
import { calendarLocationText } from './calendarLocation';
import { googleAccountStatus } from './googleAccount';
import { hasCalendarScope } from './googleScopes';
import { isCalendarSyncEnabled } from './googleSettings';

const DEFAULT_DURATION_MINUTES = 30;
const eventCreation = backgroundWrite('google', 'settings.google.calendarEventNotCreated');
const eventRemoval = backgroundWrite('google', 'settings.google.calendarEventNotRemoved');
const eventLink = backgroundWrite('google', 'settings.google.calendarLinkNotStored');
const ZONED = /(Z|[+-]\d{2}:?\d{2})$/;

/** A booking's time: a text without a zone is the computer's local wall-clock time. */
function scheduledInstant(text: string): number | null {
  return ZONED.test(text.trim()) ? parseInstant(text) : parseLocalDateTime(text);
}

/** "Name — Service" with one blank around the em dash, or the name alone without a service. */
function calendarEventTitle(patientName: string, serviceName: string | null): string {
  return typeof serviceName === 'string' && serviceName !== '' ? `${patientName} — ${serviceName}` : patientName;
}

/** Makes the visit's event and answers its id; null while calendar events are off, the account
 *  lacks the calendar scope, the time does not read, or anything fails. */
export async function createCalendarEventForSession(input: SessionCalendarInput): Promise<string | null> {
  try {
    if (!(await isCalendarSyncEnabled())) return null;
    if (!hasCalendarScope(await googleAccountStatus())) return null;
    const start = scheduledInstant(input.scheduledAt);
    if (start === null) return null;
    const end = start + (input.durationMinutes ?? DEFAULT_DURATION_MINUTES) * 60_000;
    const location = await calendarLocationText().catch(() => null);
    const eventId = await invoke<string>('google_create_calendar_event', {
      title: calendarEventTitle(input.patientName, input.serviceName),
      description: null,
      location,
      startIso: new Date(start).toISOString(),
      endIso: new Date(end).toISOString(),
    });
    eventCreation.succeeded();
    return eventId;
  } catch (error) {
    eventCreation.failed(error);
    return null;
  }
}

/** Removes the event; asks neither the calendar switch nor the scope. */
export async function deleteCalendarEvent(eventId: string): Promise<void> {
  try {
    await invoke<null>('google_delete_calendar_event', { eventId });
    eventRemoval.succeeded();
  } catch (error) {
    eventRemoval.failed(error);
  }
}

/** A visit's event id could not be stored or cleared in the database (the data store's own write,
 *  handed here to be told). */
export function eventLinkNotStored(error: unknown): void {
  eventLink.failed(error);
}
