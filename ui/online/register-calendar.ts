// Lets the data store reach the calendar functions: the Google module is imported the first time
// a booking or a cancellation asks for them, not when the window starts.
import { registerCalendarFunctions } from '../data/calendarSeam';

export function registerGoogleCalendar(): void {
  registerCalendarFunctions(async () => (await import('./googleModule')).googleModule);
}
