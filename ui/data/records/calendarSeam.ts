// The one place where the data store reaches the practice's online calendar. The online-services
// module registers a loader for its calendar functions; the data store obtains them through that
// loader at the moment of each call and depends on the module in no other way. Calendar work runs
// in the background of the operation that starts it and never fails that operation.
import { whenWritesEnded } from '../store/actions';

/** What a booked visit's calendar task hands to the calendar. */
export interface SessionCalendarInput {
  /** The patient's first name, one space and last name. */
  patientName: string;
  /** The booked catalogue service's name, or null. */
  serviceName: string | null;
  /** The booking as local wall-clock time, YYYY-MM-DDTHH:MM. */
  scheduledAt: string;
  /** The booked length in minutes, or null (the calendar then takes its own default). */
  durationMinutes: number | null;
}

export interface CalendarFunctions {
  /** The id of the new calendar event, or null when none was made. */
  createCalendarEventForSession(input: SessionCalendarInput): Promise<string | null>;
  deleteCalendarEvent(eventId: string): Promise<void>;
}

export type CalendarLoader = () => Promise<CalendarFunctions>;

let loader: CalendarLoader | null = null;
let linkNotStored: ((error: unknown) => void) | null = null;
const running = new Set<Promise<void>>();

/** Installs the loader of the calendar functions (the online-services module does this once per
 *  window); `null` removes it. */
export function registerCalendarFunctions(next: CalendarLoader | null): void {
  loader = next;
}

/** Installs what tells the user that a visit's event id could not be stored or cleared in the
 *  database, so that the visit and its calendar event no longer go together; `null` removes it. */
export function registerEventLinkReporter(next: ((error: unknown) => void) | null): void {
  linkNotStored = next;
}

/** Hands a failed write of a visit's event id to the reporter, when one is installed. */
export function reportEventLinkNotStored(error: unknown): void {
  linkNotStored?.(error);
}

/** The calendar functions, obtained now; null while no online-services module has registered. */
export async function obtainCalendarFunctions(): Promise<CalendarFunctions | null> {
  return loader === null ? null : loader();
}

/** Runs calendar work without the caller waiting for it, once the write that starts it has
 *  ended: the work reads what that write stored and writes as actions of its own. The work logs
 *  its own failures. */
export function runInBackground(task: () => Promise<void>): void {
  const work: Promise<void> = whenWritesEnded()
    .then(task)
    .catch((error) => console.error('[google] calendar work failed:', error))
    .finally(() => running.delete(work));
  running.add(work);
}

/** Resolves once no calendar work started so far is still running. */
export async function calendarWorkSettled(): Promise<void> {
  while (running.size > 0) await Promise.allSettled([...running]);
}
