import { describe, expect, it } from 'vitest';

import { localDateOf, localDateTimeOf, localDayBounds, localMidnightIso, parseLocalDateTime } from './localDates';

describe('local wall-clock texts', () => {
  it.each<[string, [number, number, number, number, number, number] | null]>([
    ['2024-05-02T00:15', [2024, 5, 2, 0, 15, 0]],
    ['2024-05-02T00:15:30', [2024, 5, 2, 0, 15, 30]],
    ['2024-05-02 08:00', [2024, 5, 2, 8, 0, 0]],
    ['2024-05-02', [2024, 5, 2, 0, 0, 0]],
    ['2024-02-29T12:00', [2024, 2, 29, 12, 0, 0]],
    ['2023-02-29T12:00', null],
    ['2024-04-31', null],
    ['2024-13-01', null],
    ['2024-05-02T24:00', null],
    ['2024-05-02T10:00Z', null],
    ['02.05.2024', null],
    ['', null],
  ])('%j is read field by field in local time', (text, fields) => {
    const expected = fields === null ? null : new Date(fields[0], fields[1] - 1, fields[2], fields[3], fields[4], fields[5]).getTime();
    expect(parseLocalDateTime(text)).toBe(expected);
  });

  it('round-trips through the local date and time of an instant', () => {
    const at = parseLocalDateTime('2024-03-31T00:30:05')!;
    expect(localDateOf(at)).toBe('2024-03-31');
    expect(localDateTimeOf(at)).toBe('2024-03-31T00:30:05');
  });

  it('bounds a local day from its midnight to the next, a short day included', () => {
    // 31 March 2024 loses an hour in much of Europe; the bounds follow the local calendar.
    const bounds = localDayBounds('2024-03-31')!;
    expect(localDateTimeOf(bounds.start)).toBe('2024-03-31T00:00:00');
    expect(localDateTimeOf(bounds.end)).toBe('2024-04-01T00:00:00');
    expect(localDayBounds('2024-03-31T10:00')).toBeNull();
    expect(localMidnightIso('2024-04-20')).toBe(new Date(2024, 3, 20).toISOString());
    expect(localMidnightIso('20 April')).toBeNull();
  });
});
