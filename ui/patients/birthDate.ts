// Calendar dates of birth as three texts (day, month, year) and as YYYY-MM-DD. Only a date that
// exists, is not in the future and lies at most MAX_AGE_YEARS back counts; anything else is the
// empty text.

export const MAX_AGE_YEARS = 120;

export interface DateParts {
  day: string;
  month: string;
  year: string;
}

export const EMPTY_DATE_PARTS: DateParts = { day: '', month: '', year: '' };

const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The parts of a YYYY-MM-DD text, month and day without leading zeros; anything else gives three
 *  empty texts. The numbers are not checked. */
export function splitIsoDate(value: string): DateParts {
  const match = ISO_DATE.exec(value);
  if (!match) return EMPTY_DATE_PARTS;
  return { day: String(Number(match[3])), month: String(Number(match[2])), year: match[1] };
}

function isLeapYear(year: number): boolean {
  return (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
}

function daysInMonth(month: number, year: number): number {
  if (month === 2) return isLeapYear(year) ? 29 : 28;
  return [4, 6, 9, 11].includes(month) ? 30 : 31;
}

export function isRealCalendarDate(day: number, month: number, year: number): boolean {
  return (
    Number.isInteger(day) &&
    Number.isInteger(month) &&
    Number.isInteger(year) &&
    month >= 1 &&
    month <= 12 &&
    day >= 1 &&
    day <= daysInMonth(month, year)
  );
}

/** Local midnight of a day, with the year as written: `new Date(y, m, d)` would read 0–99 as
 *  1900–1999. */
export function localMidnight(day: number, month: number, year: number): Date {
  const date = new Date(2000, 0, 1);
  date.setFullYear(year, month - 1, day);
  return date;
}

/** The oldest accepted date: today, MAX_AGE_YEARS years back, at local midnight (from 29 February
 *  into a year without one, 1 March). */
export function oldestBirthDate(now: Date = new Date()): Date {
  const bound = new Date(now.getTime());
  bound.setFullYear(bound.getFullYear() - MAX_AGE_YEARS);
  bound.setHours(0, 0, 0, 0);
  return bound;
}

export function isValidBirthDate(day: number, month: number, year: number, now: Date = new Date()): boolean {
  if (!isRealCalendarDate(day, month, year)) return false;
  const date = localMidnight(day, month, year);
  return date.getTime() <= now.getTime() && date.getTime() >= oldestBirthDate(now).getTime();
}

/** Whether the three texts name a day that exists but lies after today: a date the boxes refuse
 *  for a reason their owner can name. */
export function isFutureDate(day: string, month: string, year: string, now: Date = new Date()): boolean {
  const [d, m, y] = [Number(day), Number(month), Number(year)];
  return isRealCalendarDate(d, m, y) && localMidnight(d, m, y).getTime() > now.getTime();
}

const pad = (value: number, width: number) => String(value).padStart(width, '0');

/** YYYY-MM-DD when the three texts make a valid date of birth, else the empty text (an empty part
 *  reads as 0, which never does). */
export function joinIsoDate(day: string, month: string, year: string, now: Date = new Date()): string {
  const [d, m, y] = [Number(day), Number(month), Number(year)];
  return isValidBirthDate(d, m, y, now) ? `${pad(y, 4)}-${pad(m, 2)}-${pad(d, 2)}` : '';
}

/** The year list: this year first, down to MAX_AGE_YEARS years back. */
export function birthYearOptions(now: Date = new Date()): string[] {
  const current = now.getFullYear();
  return Array.from({ length: MAX_AGE_YEARS + 1 }, (_, i) => String(current - i));
}
