// The title of a report period, in the locale's own date conventions: the full day, the week's
// two ends (only the end with its year) or the month and year.
import { parseLocalDateTime } from '../data';
import type { ReportGranularity, ReportPeriod } from './reportPeriod';

const dateOf = (key: string) => new Date(parseLocalDateTime(key) ?? Number.NaN);

export function periodLabel(granularity: ReportGranularity, period: ReportPeriod, locale: string): string {
  const from = dateOf(period.from);
  if (granularity === 'day') {
    return new Intl.DateTimeFormat(locale, { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }).format(from);
  }
  if (granularity === 'week') {
    const start = new Intl.DateTimeFormat(locale, { day: 'numeric', month: 'short' }).format(from);
    const end = new Intl.DateTimeFormat(locale, { day: 'numeric', month: 'short', year: 'numeric' }).format(dateOf(period.to));
    return `${start} \u2013 ${end}`;
  }
  return new Intl.DateTimeFormat(locale, { month: 'long', year: 'numeric' }).format(from);
}

/** A day of the daily table: short weekday, two-digit day and short month. */
export function dayRowLabel(key: string, locale: string): string {
  return new Intl.DateTimeFormat(locale, { weekday: 'short', day: '2-digit', month: 'short' }).format(dateOf(key));
}
