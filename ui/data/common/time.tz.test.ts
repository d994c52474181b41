// Runs under UTC and under TZ=Europe/Tirane: reading a stored time must not depend on the zone.
import { describe, expect, it } from 'vitest';

import { parseInstant, toDatabaseStamp, toIsoInstant } from './time';

const utc = (y: number, mo: number, d: number, h = 0, mi = 0, s = 0, ms = 0) => Date.UTC(y, mo - 1, d, h, mi, s, ms);

describe('parseInstant', () => {
  it.each([
    ['the ISO form', '2024-07-15T10:00:00.000Z', utc(2024, 7, 15, 10)],
    ['the database stamp form, as UTC', '2024-07-15 10:00:00', utc(2024, 7, 15, 10)],
    ['a stamp in winter time, as UTC', '2024-01-15 23:30:05', utc(2024, 1, 15, 23, 30, 5)],
    ['a time without zone after T, as UTC', '2024-07-15T10:00', utc(2024, 7, 15, 10)],
    ['an offset', '2024-07-15T12:00:00.500+02:00', utc(2024, 7, 15, 10, 0, 0, 500)],
    ['an offset without colon', '2024-07-15T08:30:00-0130', utc(2024, 7, 15, 10)],
    ['more than three fraction digits', '2024-07-15T10:00:00.123987Z', utc(2024, 7, 15, 10, 0, 0, 123)],
    ['a bare date, as UTC midnight', '2024-02-29', utc(2024, 2, 29)],
    ['a year below 100 as written', '0099-01-01 00:00:00', new Date(0).setUTCFullYear(99, 0, 1)],
  ])('reads %s', (_, text, expected) => {
    expect(parseInstant(text)).toBe(expected);
  });

  it.each([
    ['', 'empty'],
    ['yesterday', 'words'],
    ['2024-13-01 00:00:00', 'month 13'],
    ['2023-02-29', 'a day February 2023 lacks'],
    ['2024-07-15 24:00:00', 'hour 24'],
    ['2024-07-15T10:00:00+25:00', 'a zone past 24 hours'],
    ['15/07/2024', 'another date order'],
  ])('gives null for %j (%s)', (text) => {
    expect(parseInstant(text)).toBeNull();
  });

  it('gives null for a value that is not text', () => {
    expect(parseInstant(null)).toBeNull();
    expect(parseInstant(undefined)).toBeNull();
  });

  it('reads both forms of the same instant as equal, whatever the local zone', () => {
    const ms = utc(2024, 3, 31, 0, 30); // the night the clocks change in Tirana
    expect(parseInstant(toDatabaseStamp(ms))).toBe(ms);
    expect(parseInstant(toIsoInstant(ms))).toBe(ms);
    expect(toDatabaseStamp(ms + 999)).toBe('2024-03-31 00:30:00');
  });
});
