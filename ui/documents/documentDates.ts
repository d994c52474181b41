// The dates the documents print, in the locale of the interface language at the moment a
// document is drawn, and the one reading of a database stamp that every document uses.
import { parseInstant } from '../data';
import { dateLocale } from '../i18n';

const DATE: Intl.DateTimeFormatOptions = { day: '2-digit', month: 'long', year: 'numeric' };
const TIME: Intl.DateTimeFormatOptions = { hour: '2-digit', minute: '2-digit', hourCycle: 'h23' };

/** The local date: two-digit day, the month's full name, the full year. */
export function formatDocumentDate(date: Date, locale: string = dateLocale()): string {
  return new Intl.DateTimeFormat(locale, DATE).format(date);
}

/** The local date as `formatDocumentDate` writes it, then the 24-hour local time. */
export function formatDocumentDateTime(date: Date, locale: string = dateLocale()): string {
  return new Intl.DateTimeFormat(locale, { ...DATE, ...TIME }).format(date);
}

/** The moment a database stamp (UTC, "YYYY-MM-DD HH:MM:SS") names, or null when it names none.
 *  Footers, print names and encounter dates all show it in local time from here. */
export function stampDate(stamp: string | null | undefined): Date | null {
  const ms = parseInstant(stamp);
  return ms === null ? null : new Date(ms);
}
