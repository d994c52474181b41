// Run in UTC and in Europe/Tirane, one hour ahead in winter and two in summer.
import { describe, expect, it } from 'vitest';
import { consecutiveDays, startOfWeek, toIsoDate } from './timeSlots';
import { localDateOfInstant, localDateTimeLabel, localTimeOfInstant } from './visitInstants';

const hoursAheadOfUtc = (ms: number) => -new Date(ms).getTimezoneOffset() / 60;

describe('calendar days across the change to summer time (last Sunday of March)', () => {
  it('stay local midnights, one calendar day apart', () => {
    const days = consecutiveDays(new Date(2026, 2, 28), 3);
    expect(days.map(toIsoDate)).toEqual(['2026-03-28', '2026-03-29', '2026-03-30']);
    expect(days.map((day) => [day.getHours(), day.getMinutes()])).toEqual([[0, 0], [0, 0], [0, 0]]);
    expect(startOfWeek(new Date(2026, 2, 31, 12))).toEqual(new Date(2026, 2, 30));
    expect(startOfWeek(new Date(2026, 2, 29, 23, 30))).toEqual(new Date(2026, 2, 23));
  });
});

describe('stored instants as local time', () => {
  const winter = Date.UTC(2026, 2, 5, 9, 15);
  const summer = Date.UTC(2026, 6, 1, 23, 30);
  const local = (ms: number) => {
    const hours = 9 + hoursAheadOfUtc(ms);
    return `${String(hours).padStart(2, '0')}:15`;
  };

  it.each([
    ['ISO with "Z"', '2026-03-05T09:15:00.000Z'],
    ['the database stamp', '2026-03-05 09:15:00'],
  ])('reads %s as UTC', (_form, text) => {
    expect(localTimeOfInstant(text)).toBe(local(winter));
    expect(localDateOfInstant(text)).toBe('2026-03-05');
    expect(localDateTimeLabel(text)).toBe(new Date(winter).toLocaleString());
  });

  it('moves the local date on where the zone is past midnight already', () => {
    const nextDay = hoursAheadOfUtc(summer) > 0;
    expect(localDateOfInstant('2026-07-01 23:30:00')).toBe(nextDay ? '2026-07-02' : '2026-07-01');
  });

  it.each([null, undefined, '', 'soon', '2026-02-30 10:00:00'])('gives empty texts for %j', (text) => {
    expect([localTimeOfInstant(text), localDateOfInstant(text), localDateTimeLabel(text)]).toEqual(['', '', '']);
  });
});
