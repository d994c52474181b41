// Periods and the moves between them, in local time (run in UTC and in Europe/Tirane, whose
// clocks go forward on 29 March 2026).
import { expect, it } from 'vitest';
import { localDateTimeOf, parseLocalDateTime } from '../data/testing/timeAndDates';
import { canGoNext, canGoToday, periodRange, shiftPeriod, type ReportGranularity } from './reportPeriod';

const at = (local: string) => new Date(parseLocalDateTime(local)!);

it.each<[ReportGranularity, string, string, string]>([
  ['day', '2026-03-08T23:59', '2026-03-08', '2026-03-08'],
  ['week', '2026-03-08T23:59', '2026-03-02', '2026-03-08'],
  ['week', '2026-03-09T00:00', '2026-03-09', '2026-03-15'],
  ['week', '2026-12-31T10:00', '2026-12-28', '2027-01-03'],
  ['month', '2028-02-15T10:00', '2028-02-01', '2028-02-29'],
  ['month', '2026-04-30T10:00', '2026-04-01', '2026-04-30'],
  ['month', '2026-12-31T23:59', '2026-12-01', '2026-12-31'],
])('the %s of %s runs from %s to %s', (granularity, anchor, from, to) => {
  expect(periodRange(granularity, at(anchor))).toEqual({ from, to });
});

it.each<[ReportGranularity, string, -1 | 1, string]>([
  ['day', '2026-03-28T10:30', 1, '2026-03-29T10:30:00'],
  ['day', '2026-03-01T10:30', -1, '2026-02-28T10:30:00'],
  ['week', '2026-03-25T10:30', 1, '2026-04-01T10:30:00'],
  ['month', '2026-01-31T10:30', 1, '2026-02-01T00:00:00'],
  ['month', '2026-12-15T10:30', 1, '2027-01-01T00:00:00'],
  ['month', '2026-01-15T10:30', -1, '2025-12-01T00:00:00'],
])('moving a %s from %s by %i leads to %s', (granularity, anchor, delta, expected) => {
  expect(localDateTimeOf(shiftPeriod(granularity, at(anchor), delta).getTime())).toBe(expected);
});

it.each([
  ['the current day', { from: '2026-03-10', to: '2026-03-10' }, false, false],
  ['the current week', { from: '2026-03-09', to: '2026-03-15' }, false, false],
  ['the week before', { from: '2026-03-02', to: '2026-03-08' }, true, true],
  ['a later month', { from: '2026-04-01', to: '2026-04-30' }, false, true],
])('on %s, next is %s and today is %s', (_name, period, next, today) => {
  // Today is Tuesday 10 March.
  expect([canGoNext(period, '2026-03-10'), canGoToday(period, '2026-03-10')]).toEqual([next, today]);
});
