// The periods of the reports: a day, a Monday-to-Sunday week or a calendar month around an anchor
// (a local date and time), the moves between them and which moves the screen allows.
import { localDateOf } from '../data';

export type ReportGranularity = 'day' | 'week' | 'month';

/** Two local day keys (YYYY-MM-DD), both included. */
export interface ReportPeriod {
  from: string;
  to: string;
}

const dayKey = (year: number, month: number, day: number) => localDateOf(new Date(year, month, day).getTime());

export function periodRange(granularity: ReportGranularity, anchor: Date): ReportPeriod {
  const year = anchor.getFullYear();
  const month = anchor.getMonth();
  const day = anchor.getDate();
  if (granularity === 'day') {
    const key = dayKey(year, month, day);
    return { from: key, to: key };
  }
  if (granularity === 'week') {
    // getDay counts Sunday as 0: a Sunday goes back six days to its Monday.
    const monday = day - ((anchor.getDay() + 6) % 7);
    return { from: dayKey(year, month, monday), to: dayKey(year, month, monday + 6) };
  }
  return { from: dayKey(year, month, 1), to: dayKey(year, month + 1, 0) };
}

/** The anchor one period earlier (-1) or later (+1). Days and weeks keep the time of day; a month
 *  move lands on the 1st at 00:00, so that 31 January leads to February rather than March. */
export function shiftPeriod(granularity: ReportGranularity, anchor: Date, delta: -1 | 1): Date {
  const year = anchor.getFullYear();
  const month = anchor.getMonth();
  if (granularity === 'month') return new Date(year, month + delta, 1);
  const days = granularity === 'week' ? 7 * delta : delta;
  return new Date(
    year,
    month,
    anchor.getDate() + days,
    anchor.getHours(),
    anchor.getMinutes(),
    anchor.getSeconds(),
    anchor.getMilliseconds(),
  );
}

/** The next period may be shown only while this one ends before today. */
export function canGoNext(period: ReportPeriod, today: string): boolean {
  return period.to < today;
}

/** "Today" is offered only while the period shown does not contain today. */
export function canGoToday(period: ReportPeriod, today: string): boolean {
  return today < period.from || today > period.to;
}
