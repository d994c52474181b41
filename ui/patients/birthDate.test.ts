import { describe, expect, it } from 'vitest';
import { birthYearOptions, joinIsoDate, splitIsoDate } from './birthDate';
import { formatBirthDate } from './formatBirthDate';

// Local noon, so that the cases hold in every time zone the tests run in.
const at = (iso: string) => new Date(`${iso}T12:00:00`);

describe('splitIsoDate', () => {
  it.each([
    ['1990-03-07', { day: '7', month: '3', year: '1990' }],
    ['2000-12-31', { day: '31', month: '12', year: '2000' }],
    ['2020-13-45', { day: '45', month: '13', year: '2020' }],
    ['', { day: '', month: '', year: '' }],
    ['1990-3-7', { day: '', month: '', year: '' }],
    ['07/03/1990', { day: '', month: '', year: '' }],
    ['1990-03-07T00:00', { day: '', month: '', year: '' }],
    ['90-03-07', { day: '', month: '', year: '' }],
  ])('splits %j', (value, parts) => {
    expect(splitIsoDate(value)).toEqual(parts);
  });
});

describe('joinIsoDate', () => {
  it.each([
    // [today, day, month, year, result]
    ['2026-06-15', '7', '3', '1990', '1990-03-07'],
    ['2026-06-15', '07', '03', '1990', '1990-03-07'],
    ['2026-06-15', '31', '4', '2000', ''],
    ['2026-06-15', '30', '4', '2000', '2000-04-30'],
    ['2026-06-15', '29', '2', '2024', '2024-02-29'],
    ['2026-06-15', '29', '2', '2023', ''],
    ['2026-06-15', '29', '2', '1900', ''],
    ['2026-06-15', '15', '6', '2026', '2026-06-15'],
    ['2026-06-15', '16', '6', '2026', ''],
    ['2026-06-15', '15', '6', '1906', '1906-06-15'],
    ['2026-06-15', '14', '6', '1906', ''],
    ['2026-06-15', '7', '3', '90', ''],
    ['2026-06-15', '', '3', '1990', ''],
    ['2026-06-15', '7', '', '1990', ''],
    ['2026-06-15', '7', '3', '', ''],
    ['2026-06-15', '0', '3', '1990', ''],
    ['2026-06-15', '7', '13', '1990', ''],
    // 120 years before 29 February 2020 has no 29 February: the bound rolls to 1 March 1900.
    ['2020-02-29', '28', '2', '1900', ''],
    ['2020-02-29', '1', '3', '1900', '1900-03-01'],
    ['2020-02-29', '29', '2', '2020', '2020-02-29'],
    ['2020-02-29', '1', '3', '2020', ''],
    // ... and from 29 February 2024 back to 1904, which has one.
    ['2024-02-29', '29', '2', '1904', '1904-02-29'],
    ['2024-02-29', '28', '2', '1904', ''],
  ])('on %s, day %j month %j year %j give %j', (today, day, month, year, result) => {
    expect(joinIsoDate(day, month, year, at(today))).toBe(result);
  });

  it('counts today from local midnight: late in the evening today is still valid, tomorrow is not', () => {
    const lateEvening = new Date(2026, 5, 15, 23, 59, 59);
    expect(joinIsoDate('15', '6', '2026', lateEvening)).toBe('2026-06-15');
    expect(joinIsoDate('16', '6', '2026', lateEvening)).toBe('');
    const justAfterMidnight = new Date(2026, 5, 15, 0, 0, 1);
    expect(joinIsoDate('15', '6', '2026', justAfterMidnight)).toBe('2026-06-15');
  });
});

describe('the year list', () => {
  it('begins with this year and holds 121 years', () => {
    const years = birthYearOptions(at('2026-06-15'));
    expect(years).toHaveLength(121);
    expect([years[0], years[120]]).toEqual(['2026', '1906']);
  });
});

describe('formatBirthDate', () => {
  it.each([
    ['1990-03-07', '3/7/1990'],
    ['2024-12-31', '12/31/2024'],
    ['2023-02-29', '2023-02-29'],
    ['07/03/1990', '07/03/1990'],
    ['', ''],
  ])('shows %j as %j in a US locale', (stored, shown) => {
    expect(formatBirthDate(stored, 'en-US')).toBe(shown);
  });
});
