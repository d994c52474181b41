// The figures of the reports on the two-week fixture, in UTC and in Europe/Tirane (one hour ahead
// of UTC in March until the 29th, two after): the services count on their local day and hour
// whatever the zone, so the figures below, worked out by hand, hold in both.
import { describe, expect, it } from 'vitest';
import { parseLocalDateTime } from '../data/testing/timeAndDates';
import { aggregateReport } from './aggregateReport';
import { buildLinePoints } from './buildLinePoints';
import { periodRange, shiftPeriod, type ReportGranularity } from './reportPeriod';
import { fixtureRowsBetween } from './testing/reportFixture';

const PALETTE = ['#2a78d6', '#1baf7a', '#eda100', '#008300', '#4a3aa7', '#e34948', '#e87ba4'];
const OTHER = '#898781';

interface Case {
  name: string;
  anchor: string;
  /** Period moves made before the granularity is chosen. */
  moves?: Array<[ReportGranularity, -1 | 1]>;
  granularity: ReportGranularity;
  period: [string, string];
  totals: [number, number, number];
  /** ymd, visits, services, income; newest first. */
  days: Array<[string, number, number, number]>;
  /** label, value; the last is the remainder slice when `other` is set. */
  slices: Array<[string, number]>;
  other?: boolean;
  line: { count: number; first: string; last: string; everyNth: number; values: Record<string, number> };
}

const cases: Case[] = [
  {
    name: 'a day of eight earning groups, two of equal income, with services at hours 6 and 20',
    anchor: '2026-03-03T15:00',
    granularity: 'day',
    period: ['2026-03-03', '2026-03-03'],
    totals: [4, 8, 143],
    days: [['2026-03-03', 4, 8, 143]],
    slices: [['Ultrasound', 40], ['Consultation', 30], ['X-ray', 20], ['ECG', 20], ['Blood test', 15], ['Dressing', 10], ['Injection', 5], ['Other', 3]],
    other: true,
    line: { count: 15, first: '6:00', last: '20:00', everyNth: 2, values: { '6:00': 50, '9:00': 35, '11:00': 50, '20:00': 8 } },
  },
  {
    name: 'a day of free services only, which still widen the hours',
    anchor: '2026-03-06T09:00',
    granularity: 'day',
    period: ['2026-03-06', '2026-03-06'],
    totals: [1, 3, 0],
    days: [['2026-03-06', 1, 3, 0]],
    slices: [],
    line: { count: 12, first: '7:00', last: '18:00', everyNth: 1, values: {} },
  },
  {
    name: 'the day after 23:30: the service of 00:30 counts there, at hour 0',
    anchor: '2026-03-05T12:00',
    granularity: 'day',
    period: ['2026-03-05', '2026-03-05'],
    totals: [2, 2, 32.5],
    days: [['2026-03-05', 2, 2, 32.5]],
    slices: [['ECG', 20], ['Nebulizer', 12.5]],
    line: { count: 18, first: '0:00', last: '17:00', everyNth: 2, values: { '0:00': 12.5, '10:00': 20 } },
  },
  {
    name: 'half past midnight on the first of a month, after the clocks went forward',
    anchor: '2026-04-01T08:00',
    granularity: 'day',
    period: ['2026-04-01', '2026-04-01'],
    totals: [1, 1, 30],
    days: [['2026-04-01', 1, 1, 30]],
    slices: [['Consultation', 30]],
    line: { count: 18, first: '0:00', last: '17:00', everyNth: 2, values: { '0:00': 30 } },
  },
  {
    name: 'a week from a Sunday anchor, with a visit on two days and nine earning groups',
    anchor: '2026-03-08T18:00',
    granularity: 'week',
    period: ['2026-03-02', '2026-03-08'],
    totals: [8, 15, 235.5],
    days: [
      ['2026-03-08', 1, 1, 30],
      ['2026-03-06', 1, 3, 0],
      ['2026-03-05', 2, 2, 32.5],
      ['2026-03-04', 1, 1, 30],
      ['2026-03-03', 4, 8, 143],
    ],
    slices: [['Consultation', 90], ['ECG', 40], ['Ultrasound', 40], ['X-ray', 20], ['Blood test', 15], ['Nebulizer', 12.5], ['Dressing', 10], ['Other', 8]],
    other: true,
    line: { count: 7, first: 'Mon', last: 'Sun', everyNth: 1, values: { Tue: 143, Wed: 30, Thu: 32.5, Sun: 30 } },
  },
  {
    name: 'a week of twelve groups: the remainder outgrows the seventh slice and still comes last',
    anchor: '2026-03-11T10:00',
    granularity: 'week',
    period: ['2026-03-09', '2026-03-15'],
    totals: [6, 12, 252],
    days: [
      ['2026-03-13', 1, 2, 28],
      ['2026-03-12', 1, 3, 17],
      ['2026-03-11', 1, 3, 82],
      ['2026-03-10', 1, 2, 55],
      ['2026-03-09', 2, 2, 70],
    ],
    slices: [['Lab panel', 60], ['Ultrasound', 40], ['Consultation', 30], ['Consultation', 30], ['Physiotherapy', 25], ['X-ray', 20], ['Stitches', 12], ['Other', 35]],
    other: true,
    line: { count: 7, first: 'Mon', last: 'Sun', everyNth: 1, values: { Mon: 70, Tue: 55, Wed: 82, Thu: 17, Fri: 28 } },
  },
  {
    name: 'the month, without the service of 00:30 on 1 April',
    anchor: '2026-03-20T10:00',
    granularity: 'month',
    period: ['2026-03-01', '2026-03-31'],
    totals: [14, 27, 487.5],
    days: [
      ['2026-03-13', 1, 2, 28],
      ['2026-03-12', 1, 3, 17],
      ['2026-03-11', 1, 3, 82],
      ['2026-03-10', 1, 2, 55],
      ['2026-03-09', 2, 2, 70],
      ['2026-03-08', 1, 1, 30],
      ['2026-03-06', 1, 3, 0],
      ['2026-03-05', 2, 2, 32.5],
      ['2026-03-04', 1, 1, 30],
      ['2026-03-03', 4, 8, 143],
    ],
    slices: [['Consultation', 120], ['Ultrasound', 80], ['Lab panel', 60], ['X-ray', 40], ['ECG', 40], ['Consultation', 30], ['Physiotherapy', 25], ['Other', 92.5]],
    other: true,
    line: {
      count: 31,
      first: '1',
      last: '31',
      everyNth: 3,
      values: { 3: 143, 4: 30, 5: 32.5, 8: 30, 9: 70, 10: 55, 11: 82, 12: 17, 13: 28 },
    },
  },
  {
    name: 'a month move back, then the day: the first of the month, an empty period',
    anchor: '2026-04-15T10:00',
    moves: [['month', -1]],
    granularity: 'day',
    period: ['2026-03-01', '2026-03-01'],
    totals: [0, 0, 0],
    days: [],
    slices: [],
    line: { count: 10, first: '8:00', last: '17:00', everyNth: 1, values: {} },
  },
  {
    name: 'an empty month',
    anchor: '2026-02-10T10:00',
    granularity: 'month',
    period: ['2026-02-01', '2026-02-28'],
    totals: [0, 0, 0],
    days: [],
    slices: [],
    line: { count: 28, first: '1', last: '28', everyNth: 3, values: {} },
  },
  {
    name: 'an empty week',
    anchor: '2026-02-18T10:00',
    granularity: 'week',
    period: ['2026-02-16', '2026-02-22'],
    totals: [0, 0, 0],
    days: [],
    slices: [],
    line: { count: 7, first: 'Mon', last: 'Sun', everyNth: 1, values: {} },
  },
];

describe(`the report of a period (TZ=${process.env.TZ ?? 'unset'})`, () => {
  it.each(cases)('$name', (c) => {
    let anchor = new Date(parseLocalDateTime(c.anchor)!);
    for (const [granularity, delta] of c.moves ?? []) anchor = shiftPeriod(granularity, anchor, delta);
    const period = periodRange(c.granularity, anchor);
    expect([period.from, period.to]).toEqual(c.period);

    const report = aggregateReport(fixtureRowsBetween(period.from, period.to), 'Other');
    expect([report.totals.patients, report.totals.services, report.totals.income]).toEqual(c.totals);
    expect(report.days.map((d) => [d.ymd, d.patients, d.services, d.income])).toEqual(c.days);
    expect(report.serviceSlices.map((sl) => [sl.label, sl.value])).toEqual(c.slices);
    const coloured = c.other ? c.slices.length - 1 : c.slices.length;
    expect(report.serviceSlices.map((sl) => sl.color)).toEqual([...PALETTE.slice(0, coloured), ...(c.other ? [OTHER] : [])]);

    const { linePoints, lineEveryNth } = buildLinePoints(c.granularity, period, report.dayIncome, report.hourIncome, 'en-GB');
    expect(lineEveryNth).toBe(c.line.everyNth);
    expect([linePoints.length, linePoints[0].label, linePoints.at(-1)!.label]).toEqual([c.line.count, c.line.first, c.line.last]);
    expect(linePoints.map((p) => p.value)).toEqual(linePoints.map((p) => c.line.values[p.label] ?? 0));
  });
});

describe('reading the stamps', () => {
  it.each([
    ['a stamp without a time keeps its date, at hour 0', '2026-03-05', '2026-03-05', 0],
    ['a text that is no stamp counts on its first ten characters, at hour 0', '2026-03-05 xx', '2026-03-05', 0],
  ])('%s', (_name, createdAt, day, hour) => {
    const report = aggregateReport([{ id: 1, sessionId: 1, serviceId: 1, name: 'A', price: 5, kind: 'simple', createdAt }], 'Other');
    expect(report.days.map((d) => d.ymd)).toEqual([day]);
    expect([...report.hourIncome.keys()]).toEqual([hour]);
  });
});
