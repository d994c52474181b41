// The slots of the two nights the clocks change in Europe/Tirane (run with TZ=Europe/Tirane; in
// UTC there is no change to test): on 28 March 2027 they go from 02:00 to 03:00, on 25 October
// 2026 from 03:00 back to 02:00. Moments are given in UTC, since the local ones are missing or
// twice there.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { localDateTimeOf } from '../data';
import { isSlotPast, isSlotTimePast } from './timeSlots';

const inTirane = Intl.DateTimeFormat().resolvedOptions().timeZone === 'Europe/Tirane';

const TIMES = ['01:45', '02:00', '02:15', '02:30', '02:45', '03:00', '03:15'];

/** Which of TIMES are past on the day at the moment (UTC) given. */
function pastAt(day: Date, utc: number): string[] {
  vi.useFakeTimers();
  vi.setSystemTime(utc);
  return TIMES.filter((time) => isSlotTimePast(day, time));
}

afterEach(() => {
  vi.useRealTimers();
});

describe.runIf(inTirane)('slots on the nights the clocks change', () => {
  const forward = new Date(2027, 2, 28);
  const back = new Date(2026, 9, 25);

  it.each([
    // 01:30, before the clocks go forward: 02:00 to 02:45 never come that night.
    ['before the hour the clocks skip', Date.UTC(2027, 2, 28, 0, 30), ['02:00', '02:15', '02:30', '02:45']],
    // 03:05, just after: the skipped times are not bookable either, 03:15 is.
    ['after it', Date.UTC(2027, 2, 28, 1, 5), ['01:45', '02:00', '02:15', '02:30', '02:45', '03:00']],
  ])('never offers the times the clocks skip, %s', (_, utc, past) => {
    expect(pastAt(forward, utc)).toEqual(past);
  });

  it.each([
    // 02:10 the first time (summer time, two hours ahead of UTC).
    ['in its first pass', Date.UTC(2026, 9, 25, 0, 10), ['01:45', '02:00']],
    // 02:10 the second time (winter time, one hour ahead): 02:15 to 02:45 come once more.
    ['in its second pass', Date.UTC(2026, 9, 25, 1, 10), ['01:45', '02:00']],
    // 03:05: the repeated hour is over.
    ['after it', Date.UTC(2026, 9, 25, 2, 5), ['01:45', '02:00', '02:15', '02:30', '02:45', '03:00']],
  ])('reads the hour that repeats as the wall clock shows it, %s', (_, utc, past) => {
    expect(pastAt(back, utc)).toEqual(past);
  });

  it('tells of a booking in the repeated hour what the upcoming list tells: still to come while the clock has not reached it', () => {
    vi.useFakeTimers();
    const second = Date.UTC(2026, 9, 25, 1, 40); // 02:40 the second time
    vi.setSystemTime(second);
    // The upcoming list keeps a booking whose wall-clock text is later than the clock's reading.
    const upcoming = (time: string) => `2026-10-25T${time}` > localDateTimeOf(second);
    expect(TIMES.map((time) => [time, isSlotTimePast(back, time)])).toEqual(TIMES.map((time) => [time, !upcoming(time)]));
    expect(isSlotPast(back, 2, 45)).toBe(false);
  });
});
