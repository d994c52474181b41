import { isRealCalendarDate, localMidnight, splitIsoDate } from './birthDate';

// One formatter per locale: making one is far dearer than formatting, and a page of the list
// formats twenty dates.
const formatters = new Map<string, Intl.DateTimeFormat>();

function formatter(locale: string | undefined): Intl.DateTimeFormat {
  const key = locale ?? '';
  let format = formatters.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat(locale, { year: 'numeric', month: 'numeric', day: 'numeric' });
    formatters.set(key, format);
  }
  return format;
}

/** A stored date of birth in the short date form of the system's locale (or of `locale`), built
 *  from its year, month and day (`new Date("YYYY-MM-DD")` is UTC midnight, the day before west of
 *  UTC). A text that is not such a date is shown as stored. */
export function formatBirthDate(stored: string | null | undefined, locale?: string): string {
  if (typeof stored !== 'string') return '';
  const parts = splitIsoDate(stored);
  const [day, month, year] = [Number(parts.day), Number(parts.month), Number(parts.year)];
  if (parts.year === '' || !isRealCalendarDate(day, month, year)) return stored;
  return formatter(locale).format(localMidnight(day, month, year));
}
