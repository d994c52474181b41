// Every figure of a report period, from its services in one pass: the totals, the days, the
// income per day and per hour, and the income-by-service slices.
import type { ReportRow } from '../data';
import { OTHER_COLOR, SERIES_COLORS } from './reportColors';
import { serviceMoment } from './serviceMoment';

export interface DaySummary {
  ymd: string;
  /** Distinct visits with a service that day. */
  patients: number;
  services: number;
  income: number;
}

export interface ReportTotals {
  /** Distinct visits of the period (a patient with two visits counts twice). */
  patients: number;
  services: number;
  income: number;
}

export interface ServiceSlice {
  label: string;
  value: number;
  color: string;
}

export interface ReportAggregate {
  /** Newest day first. */
  days: DaySummary[];
  totals: ReportTotals;
  serviceSlices: ServiceSlice[];
  dayIncome: Map<string, number>;
  hourIncome: Map<number, number>;
}

function priceOf(price: unknown): number {
  if (typeof price === 'number') return Number.isFinite(price) ? price : 0;
  if (typeof price === 'string' && price.trim() !== '') {
    const value = Number(price);
    return Number.isFinite(value) ? value : 0;
  }
  return 0;
}

interface DayTally {
  visits: Set<number>;
  services: number;
  income: number;
}

/** Rows are taken in the order given (oldest first), which decides between groups of equal
 *  income. Sums are plain; nothing is rounded. */
export function aggregateReport(rows: readonly ReportRow[], otherLabel: string): ReportAggregate {
  const dayTallies = new Map<string, DayTally>();
  const dayIncome = new Map<string, number>();
  const hourIncome = new Map<number, number>();
  // Keyed by catalogue id and name; a Map keeps the order in which groups first occurred.
  const groups = new Map<string, { label: string; value: number }>();
  const visits = new Set<number>();
  let income = 0;

  for (const row of rows) {
    const { day, hour } = serviceMoment(row.createdAt);
    const price = priceOf(row.price);
    let tally = dayTallies.get(day);
    if (!tally) {
      tally = { visits: new Set(), services: 0, income: 0 };
      dayTallies.set(day, tally);
    }
    tally.visits.add(row.sessionId);
    tally.services += 1;
    tally.income += price;
    dayIncome.set(day, (dayIncome.get(day) ?? 0) + price);
    hourIncome.set(hour, (hourIncome.get(hour) ?? 0) + price);
    const key = `${row.serviceId ?? ''}|${row.name}`;
    const group = groups.get(key);
    if (group) group.value += price;
    else groups.set(key, { label: row.name, value: price });
    visits.add(row.sessionId);
    income += price;
  }

  const days = [...dayTallies]
    .map(([ymd, t]) => ({ ymd, patients: t.visits.size, services: t.services, income: t.income }))
    .sort((a, b) => (a.ymd < b.ymd ? 1 : a.ymd > b.ymd ? -1 : 0));

  // Array sort is stable: equal values keep their first-seen order.
  const earning = [...groups.values()].filter((g) => g.value > 0).sort((a, b) => b.value - a.value);
  const serviceSlices: ServiceSlice[] = earning
    .slice(0, SERIES_COLORS.length)
    .map((g, i) => ({ label: g.label, value: g.value, color: SERIES_COLORS[i] }));
  const rest = earning.slice(SERIES_COLORS.length);
  if (rest.length > 0) {
    serviceSlices.push({ label: otherLabel, value: rest.reduce((sum, g) => sum + g.value, 0), color: OTHER_COLOR });
  }

  return { days, totals: { patients: visits.size, services: rows.length, income }, serviceSlices, dayIncome, hourIncome };
}
