import { isRealCalendarDate, localMidnight, splitIsoDate } from './birth-date';

/** A stored date of birth in the short date form of the system's locale, built from its year,
 *  month and day (`new Date("YYYY-MM-DD")` is UTC midnight, the day before west of UTC). A text
 *  that is not such a date is shown as stored. */
export function formatBirthDate(stored: string | null | undefined, locales?: string | string[]): string {
  if (typeof stored !== 'string') return '';
  const parts = splitIsoDate(stored);
  const [day, month, year] = [Number(parts.day), Number(parts.month), Number(parts.year)];
  if (parts.year === '' || !isRealCalendarDate(day, month, year)) return stored;
  return localMidnight(day, month, year).toLocaleDateString(locales, { year: 'numeric', month: 'numeric', day: 'numeric' });
}
