// Lets the data store reach the calendar functions: the Google module is imported the first time
// a booking or a cancellation asks for them, not when the window starts; so are the calendar
// events' texts when a visit's event id could not be stored.
import { registerCalendarFunctions, registerEventLinkReporter } from '../data';

export function registerGoogleCalendar(): void {
  registerCalendarFunctions(async () => (await import('./googleModule')).googleModule);
  registerEventLinkReporter((error) => void import('./calendarEvents').then(({ eventLinkNotStored }) => eventLinkNotStored(error)));
}
