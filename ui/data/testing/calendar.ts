// The data store's seam to the practice's calendar, for the tests of the parts that give it the
// calendar's functions, also beside a mocked data store.
export { obtainCalendarFunctions, registerCalendarFunctions, registerEventLinkReporter } from '../records/calendarSeam';
