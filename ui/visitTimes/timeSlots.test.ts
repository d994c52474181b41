import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  addMinutes,
  consecutiveDays,
  formatDate,
  isSlotPast,
  isSlotTimePast,
  rangeBounds,
  rangeLabel,
  sessionsInSlot,
  slotKey,
  slotLabel,
  startOfThreeDayView,
  startOfWeek,
  timeOf,
  timeRange,
  timeSlots,
  toIsoDate,
  visitsBySlot,
  weekdayShort,
} from './timeSlots';

const local = (y: number, m: number, d: number, h = 0, mi = 0) => new Date(y, m - 1, d, h, mi);

afterEach(() => {
  vi.useRealTimers();
});

describe('time texts', () => {
  it.each([
    ['23:30', 45, '24:15'],
    ['9', 15, '09:15'],
    ['09:15', 40, '09:55'],
    ['10:50', -55, '09:55'],
  ])('addMinutes(%s, %i) is %s', (time, minutes, result) => {
    expect(addMinutes(time, minutes)).toBe(result);
  });

  it.each([
    ['2026-03-05', 30, '2026-03-05'],
    ['2026-03-05 09:30:00', 15, '09:30 – 09:45'],
    ['2026-03-05T09:30', 30, '09:30 – 10:00'],
    ['2026-03-05T09:30', undefined, '09:30 – 09:45'],
  ])('timeRange(%s, %s) is %s', (text, minutes, result) => {
    expect(timeRange(text, minutes)).toBe(result);
  });

  it.each([
    ['2026-03-05', ''],
    ['2026-03-05T08:15:30.000Z', '08:15'],
    ['2026-03-05 17:40:00', '17:40'],
  ])('timeOf(%s) is %j', (text, result) => {
    expect(timeOf(text)).toBe(result);
  });

  it.each([
    ['2026-03-05T09:30', 'Mar 5, 2026'],
    ['2026-12-31 23:00:00', 'Dec 31, 2026'],
    ['2026-01', 'Jan 1, 2026'],
    ['2026-13-02', ' 2, 2026'],
  ])('formatDate(%s) is %j', (text, result) => {
    expect(formatDate(text)).toBe(result);
  });
});

describe('days and ranges', () => {
  it('takes the local date and weekday of any time of day', () => {
    for (const hour of [0, 12, 23]) {
      expect(toIsoDate(local(2026, 3, 5, hour, 59))).toBe('2026-03-05');
      expect(weekdayShort(local(2026, 3, 5, hour))).toBe('Thu');
    }
    expect(toIsoDate(local(987, 1, 9))).toBe('987-01-09');
  });

  it.each([
    ['Sunday 8 March', local(2026, 3, 8, 18), local(2026, 3, 2)],
    ['Monday 2 March at 15:00', local(2026, 3, 2, 15), local(2026, 3, 2)],
    ['Thursday 1 January', local(2026, 1, 1, 9), local(2025, 12, 29)],
  ])('the week of %s starts on the Monday before at 00:00', (_name, day, monday) => {
    expect(startOfWeek(day)).toEqual(monday);
  });

  it('starts the three-day view yesterday at 00:00, across a month end', () => {
    expect(startOfThreeDayView(local(2026, 3, 1, 14, 30))).toEqual(local(2026, 2, 28));
  });

  it('lists consecutive days at the start time of day and leaves its argument alone', () => {
    const start = local(2026, 2, 27, 10, 30);
    expect(consecutiveDays(start, 3)).toEqual([local(2026, 2, 27, 10, 30), local(2026, 2, 28, 10, 30), local(2026, 3, 1, 10, 30)]);
    expect(start).toEqual(local(2026, 2, 27, 10, 30));
    expect(consecutiveDays(start, 0)).toEqual([]);
  });

  it.each([
    [local(2025, 12, 29), 7, 'Dec 29 – Jan 4, 2026'],
    [local(2026, 3, 2), 7, 'Mar 2 – Mar 8, 2026'],
    [local(2026, 3, 4), 3, 'Mar 4 – Mar 6, 2026'],
  ])('rangeLabel(%s, %i) is %s', (start, days, label) => {
    expect(rangeLabel(start, days)).toBe(label);
  });
});

describe('the schedule screens\' slot texts', () => {
  it('bounds a range by its first day and the day after its last, across month and year ends', () => {
    expect(rangeBounds(local(2026, 3, 2, 0), 7)).toEqual(['2026-03-02', '2026-03-09']);
    expect(rangeBounds(local(2025, 12, 30), 3)).toEqual(['2025-12-30', '2026-01-02']);
  });

  it('labels a crowded slot by its time, weekday and day of the month', () => {
    expect(slotLabel(local(2026, 3, 2), '09:15')).toBe('09:15 — Mon 2');
  });

  it('reads a slot time for the past test, a missing minute as 0', () => {
    vi.useFakeTimers();
    vi.setSystemTime(local(2026, 3, 5, 10, 5));
    expect(['10:00', '10:15', '10', '11'].map((time) => isSlotTimePast(local(2026, 3, 5), time))).toEqual([true, false, true, false]);
  });
});

describe('slots', () => {
  it('lists a slot every 15 minutes up to the end hour, which has none', () => {
    const day = timeSlots(7, 20);
    expect(day).toHaveLength(52);
    expect(day[0]).toEqual({ hour: 7, minute: 0, label: '07:00' });
    expect(day[1].label).toBe('07:15');
    expect(day.at(-1)).toEqual({ hour: 19, minute: 45, label: '19:45' });
    expect(timeSlots(8, 8)).toEqual([]);
  });

  it('counts a slot as past from the instant it begins', () => {
    vi.useFakeTimers();
    vi.setSystemTime(local(2026, 3, 5, 10, 5));
    const today = local(2026, 3, 5);
    expect(isSlotPast(today, 10, 0)).toBe(true);
    expect(isSlotPast(today, 10, 15)).toBe(false);
    expect(isSlotPast(local(2026, 3, 4), 23, 45)).toBe(true);
    expect(isSlotPast(local(2026, 3, 6), 7, 0)).toBe(false);
    vi.setSystemTime(local(2026, 3, 5, 10, 15));
    expect(isSlotPast(today, 10, 15)).toBe(false);
  });
});

describe('visits in a slot', () => {
  const visit = (id: number, scheduledAt: string | null | undefined, scheduledDurationMinutes?: number | null) => ({
    id,
    scheduledAt: scheduledAt as string | null,
    scheduledDurationMinutes: scheduledDurationMinutes as number | null,
  });
  const march5 = local(2026, 3, 5);
  const slotsTaken = (v: ReturnType<typeof visit>, day = march5) =>
    timeSlots(0, 24)
      .filter((slot) => sessionsInSlot([v], day, slot.hour, slot.minute).length === 1)
      .map((slot) => slot.label);

  it.each([
    ['09:10 for 15 minutes', visit(1, '2026-03-05T09:10', 15), ['09:15']],
    ['09:05 for 5 minutes', visit(1, '2026-03-05T09:05', 5), []],
    ['09:00 for 0 minutes', visit(1, '2026-03-05T09:00', 0), []],
    ['09:00 for 30 minutes', visit(1, '2026-03-05T09:00', 30), ['09:00', '09:15']],
    ['09:00 without a length', visit(1, '2026-03-05T09:00', null), ['09:00']],
    ['09:00 with the length missing', visit(1, '2026-03-05T09:00', undefined), ['09:00']],
    ['23:30 for 60 minutes', visit(1, '2026-03-05T23:30', 60), ['23:30', '23:45']],
    ['a stamp with seconds', visit(1, '2026-03-05 14:45:59', 15), ['14:45']],
    ['no booked time', visit(1, null, 15), []],
    ['a date without a time', visit(1, '2026-03-05', 15), []],
    ['another day', visit(1, '2026-03-06T09:00', 15), []],
  ])('a visit at %s takes %j', (_name, v, labels) => {
    expect(slotsTaken(v)).toEqual(labels);
  });

  it('does not carry a visit past midnight into the next day', () => {
    expect(slotsTaken(visit(1, '2026-03-05T23:30', 60), local(2026, 3, 6))).toEqual([]);
  });

  it('places every visit by slot in one pass exactly as slot by slot', () => {
    const visits = [
      visit(1, '2026-03-05T09:10', 15),
      visit(2, '2026-03-05T09:00', 30),
      visit(3, '2026-03-05 09:15:00', 0),
      visit(4, '2026-03-05T23:30', 60),
      visit(5, '2026-03-04T23:50', 30),
      visit(6, null, 15),
      visit(7, '2026-03-05', 15),
      visit(8, '2026-03-05T09:05', null),
      visit(9, '2026-03-05T00:00', 1),
    ];
    const bySlot = visitsBySlot(visits);
    for (const day of [local(2026, 3, 4), march5, local(2026, 3, 6)]) {
      for (const slot of timeSlots(0, 24)) {
        const one = bySlot.get(slotKey(toIsoDate(day), slot.hour * 60 + slot.minute)) ?? [];
        expect(one, `${toIsoDate(day)} ${slot.label}`).toEqual(sessionsInSlot(visits, day, slot.hour, slot.minute));
      }
    }
    expect(bySlot.get(slotKey('2026-03-05', 9 * 60 + 15))?.map((v) => v.id)).toEqual([1, 2, 8]);
  });

  it('keeps the given order and looks at no status', () => {
    const visits = [visit(3, '2026-03-05T09:00', 30), visit(1, '2026-03-05T08:45', 30), visit(2, '2026-03-05T09:15', 15)];
    expect(sessionsInSlot(visits, march5, 9, 0).map((v) => v.id)).toEqual([3, 1]);
    expect(sessionsInSlot(visits, march5, 9, 15).map((v) => v.id)).toEqual([3, 2]);
  });
});
