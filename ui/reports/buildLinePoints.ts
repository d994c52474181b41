// The points of the income-over-time chart: the hours of a day, the seven days of a week or the
// days of a month.
import { parseLocalDateTime, localDateOf } from '../data';
import type { ReportGranularity, ReportPeriod } from './reportPeriod';

export interface ChartPoint {
  label: string;
  value: number;
}

export interface LineSeries {
  linePoints: ChartPoint[];
  /** An axis label is shown on every so many points (and on the last). */
  lineEveryNth: number;
}

/** The local midnights from the period's first day to its last, both included. */
function daysOf(period: ReportPeriod): Date[] {
  const first = parseLocalDateTime(period.from);
  const last = parseLocalDateTime(period.to);
  if (first === null || last === null) return [];
  const start = new Date(first);
  const days: Date[] = [];
  for (let i = 0; ; i += 1) {
    const day = new Date(start.getFullYear(), start.getMonth(), start.getDate() + i);
    if (day.getTime() > last) return days;
    days.push(day);
  }
}

export function buildLinePoints(
  granularity: ReportGranularity,
  period: ReportPeriod,
  dayIncome: ReadonlyMap<string, number>,
  hourIncome: ReadonlyMap<number, number>,
  locale: string,
): LineSeries {
  if (granularity === 'day') {
    // Working hours at least; an hour with any service, free ones too, widens the range.
    const hours = [...hourIncome.keys()];
    const first = Math.min(8, ...hours);
    const last = Math.max(17, ...hours);
    const linePoints: ChartPoint[] = [];
    for (let hour = first; hour <= last; hour += 1) linePoints.push({ label: `${hour}:00`, value: hourIncome.get(hour) ?? 0 });
    return { linePoints, lineEveryNth: linePoints.length > 12 ? 2 : 1 };
  }
  const days = daysOf(period);
  const valueOf = (day: Date) => dayIncome.get(localDateOf(day.getTime())) ?? 0;
  if (granularity === 'week') {
    const weekday = new Intl.DateTimeFormat(locale, { weekday: 'short' });
    return { linePoints: days.map((day) => ({ label: weekday.format(day), value: valueOf(day) })), lineEveryNth: 1 };
  }
  const linePoints = days.map((day) => ({ label: String(day.getDate()), value: valueOf(day) }));
  return { linePoints, lineEveryNth: Math.max(1, Math.ceil(linePoints.length / 12)) };
}
