// The patient history's dates, always in British English. A calendar date (a date of birth) is
// that date in every time zone; a database stamp is read as UTC and shown as its local day.
import { formatDocumentDate, stampDate } from './documentDates';

const CALENDAR_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

/** The long British date of a date, a calendar date or a stamp; other text as it stands. */
export function formatHistoryDate(value: Date | string): string {
  if (value instanceof Date) return formatDocumentDate(value, 'en-GB');
  const calendar = CALENDAR_DATE.exec(value.trim());
  const date = calendar ? new Date(Number(calendar[1]), Number(calendar[2]) - 1, Number(calendar[3])) : stampDate(value);
  if (date === null || Number.isNaN(date.getTime())) return value;
  if (calendar) date.setFullYear(Number(calendar[1]));
  return formatDocumentDate(date, 'en-GB');
}
