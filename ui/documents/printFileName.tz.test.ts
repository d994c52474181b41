// Run under UTC and under Europe/Tirane (one or two hours east of UTC).
import { describe, expect, it } from 'vitest';
import { localDateOf } from '../data';
import { formatHistoryDate } from './formatHistoryDate';
import { fileDatePart, fileNamePart } from './printFileName';
import { stampDate } from './documentDates';
import { inTirane } from '../shell/testing/byZone';

describe('the parts of a print name', () => {
  it.each([
    ['Ana  Dushi', 'Ana-Dushi'],
    ['Ana\t\n Maria\u00a0Dushi', 'Ana-Maria-Dushi'],
    ['A/B\\C:D*E?F"G<H>I|J\u0001K', 'A-B-C-D-E-F-G-H-I-J-K'],
    ['Zëri Çela', 'Zëri-Çela'],
  ])('of the name %j is %s', (name, part) => {
    expect(fileNamePart(name)).toBe(part);
  });

  it('takes the local day of a UTC stamp, also one at 00:30 local time', () => {
    // 00:30 local on 5 March 2024 is 23:30 UTC on the 4th in Tirana.
    const stamp = inTirane ? '2024-03-04 23:30:00' : '2024-03-05 00:30:00';
    expect(fileDatePart(stamp)).toBe('2024-03-05');
    expect(fileDatePart('2024-07-01 12:00:00')).toBe('2024-07-01');
  });

  it('refuses a stamp that is no date', () => {
    for (const stamp of ['', 'yesterday', '2024-02-30 10:00:00']) expect(() => fileDatePart(stamp)).toThrow();
  });
});

describe('the dates of the history', () => {
  it('write a date of birth as the same calendar date in every zone', () => {
    expect(formatHistoryDate('1990-01-01')).toBe('01 January 1990');
    expect(formatHistoryDate('2024-03-31')).toBe('31 March 2024');
  });

  it('write an encounter stamp as its local day', () => {
    expect(formatHistoryDate('2024-03-04 23:30:00')).toBe(inTirane ? '05 March 2024' : '04 March 2024');
    expect(localDateOf(stampDate('2024-03-04 23:30:00')!.getTime())).toBe(inTirane ? '2024-03-05' : '2024-03-04');
    expect(formatHistoryDate('not a date')).toBe('not a date');
  });
});
