import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { changeLanguage, i18n } from '../i18n';
import type { VaccineScheduleDose } from '../data';
import { ageInDays } from './ageInDays';
import { ageInMonths } from './ageInMonths';
import { ageLabel } from './ageLabel';
import { chartAgeUnit } from './chartAgeUnit';
import { CHECKUP_AGES, checkupAges } from './checkupAges';
import { groupVaccineSchedule } from './groupVaccineSchedule';
import { nextFollowUp } from './nextFollowUp';
import { vaccinationStatus } from './vaccinationStatus';
import { byZone } from '../shell/testing/byZone';

// Run in UTC and in Europe/Tirane (UTC+1 in winter): the rows about a time near midnight expect
// the local reading of each zone.
beforeAll(async () => {
  await changeLanguage('en');
  // 5 March 2026, 10:00 local time.
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 0), toFake: ['Date'] });
});
afterAll(() => {
  vi.useRealTimers();
});

const t = (key: string, options: Record<string, number>) => i18n.t(key, options);
const dose = (vaccineName: string, doseNumber: number, id: number): VaccineScheduleDose => ({
  id,
  vaccineName,
  doseNumber,
  dueMonths: 0,
  sortOrder: 0,
});
const week = (dob: string, at?: string) => {
  const f = nextFollowUp(dob, at);
  return f && [f.ageMonths, f.dueDateIso, f.weekStartIso, f.weekEndIso];
};

describe('the pediatric age and schedule rules', () => {
  it.each<[string, () => unknown, unknown]>([
    // Whole months of a child born on the 31st.
    ['born 31 January, 28 February', () => ageInMonths('2025-01-31', '2025-02-28'), 0],
    ['born 31 January, 1 March', () => ageInMonths('2025-01-31', '2025-03-01'), 1],
    ['born 31 January, 31 March', () => ageInMonths('2025-01-31', '2025-03-31'), 2],
    ['born 31 January, 30 April', () => ageInMonths('2025-01-31', '2025-04-30'), 2],
    // The first year, with 29 February 2024 inside it.
    ['364 days: weeks', () => [ageInDays('2023-03-01', '2024-02-28'), ageLabel(t, '2023-03-01', '2024-02-28'), chartAgeUnit('2023-03-01', '2024-02-28')], [364, '52 weeks old', { unit: 'weeks', value: 52 }]],
    ['365 days: 11 months', () => [ageInDays('2023-03-01', '2024-02-29'), ageLabel(t, '2023-03-01', '2024-02-29'), chartAgeUnit('2023-03-01', '2024-02-29')], [365, '11 months old', { unit: 'months', value: 11 }]],
    ['a newborn of 6 days', () => ageLabel(t, '2026-02-27'), '0 weeks old'],
    ['a week old, singular', () => ageLabel(t, '2026-02-26'), '1 week old'],
    ['born in the future', () => [ageInMonths('2026-04-01'), ageInDays('2026-04-01'), ageLabel(t, '2026-04-01'), chartAgeUnit('2026-04-01')], [0, 0, '0 weeks old', { unit: 'weeks', value: 0 }]],
    ['a reference time before the birth', () => [ageInMonths('2024-05-01', '2024-04-01T10:00:00.000Z'), ageInDays('2024-05-01', '2024-04-01')], [0, 0]],
    // The age text turns to years at 24 months, the chart unit at 36.
    ['23 months', () => [ageLabel(t, '2022-01-15', '2023-12-15'), chartAgeUnit('2022-01-15', '2023-12-15')], ['23 months old', { unit: 'months', value: 23 }]],
    ['24 months', () => [ageLabel(t, '2022-01-15', '2024-01-15'), chartAgeUnit('2022-01-15', '2024-01-15')], ['2 years old', { unit: 'months', value: 24 }]],
    ['27 months', () => [ageLabel(t, '2022-01-15', '2024-04-15'), chartAgeUnit('2022-01-15', '2024-04-15')], ['2y 3m old', { unit: 'months', value: 27 }]],
    ['36 months', () => [ageLabel(t, '2022-01-15', '2025-01-15'), chartAgeUnit('2022-01-15', '2025-01-15')], ['3 years old', { unit: 'years', value: 3 }]],
    // The status of a dose due at 6 months, and of one due at birth.
    ['due at 6 months, aged 4 to 7', () => [4, 5, 6, 7].map((age) => vaccinationStatus(6, age, false)), ['upcoming', 'due', 'due', 'overdue']],
    ['due at birth, aged 0 and 1', () => [0, 1].map((age) => vaccinationStatus(0, age, false)), ['due', 'overdue']],
    ['done, at any age', () => [0, 6, 40].map((age) => vaccinationStatus(6, age, true)), ['given', 'given', 'given']],
    // Grouping keeps the first-met order of vaccines and sorts the doses.
    [
      'grouping A2, B1, A1',
      () => groupVaccineSchedule([dose('A', 2, 1), dose('B', 1, 2), dose('A', 1, 3), dose('a', 1, 4)]).map((g) => [g.vaccineName, g.doses.map((d) => d.id)]),
      [['A', [3, 1]], ['B', [2]], ['a', [4]]],
    ],
    ['the checkup ages', () => [CHECKUP_AGES.length, CHECKUP_AGES[0], CHECKUP_AGES[10], CHECKUP_AGES[11], CHECKUP_AGES.at(-1)], [27, 0, 30, 36, 216]],
    ['checkup ages up to 40 months', () => checkupAges(40).slice(-3), [24, 30, 36]],
    // The next checkup after the last visit.
    ['follow-up at 0 months', () => week('2008-06-10', '2008-06-10'), [1, '2008-07-10', '2008-07-07', '2008-07-13']],
    ['follow-up at 12 months', () => week('2008-06-10', '2009-06-10T09:00'), [15, '2009-09-10', '2009-09-07', '2009-09-13']],
    ['follow-up at 30 months', () => week('2008-06-10', '2010-12-20 08:00:00'), [36, '2011-06-10', '2011-06-06', '2011-06-12']],
    ['follow-up at 215 months', () => week('2008-06-10', '2026-05-10T08:00:00.000Z'), [216, '2026-06-10', '2026-06-08', '2026-06-14']],
    ['follow-up at 216 months', () => week('2008-06-10', '2026-06-10'), null],
    ['follow-up without a last visit', () => week('2025-09-05'), [9, '2026-06-05', '2026-06-01', '2026-06-07']],
    ['a due date on a Monday', () => week('2024-01-05', '2024-01-05'), [1, '2024-02-05', '2024-02-05', '2024-02-11']],
    ['a due date on a Sunday', () => week('2024-01-04', '2024-01-04'), [1, '2024-02-04', '2024-01-29', '2024-02-04']],
    ['born 31 January, the 1-month checkup', () => week('2023-01-31', '2023-01-31')?.[1], '2023-03-03'],
    ['born 31 January of a leap year', () => week('2024-01-31', '2024-01-31')?.[1], '2024-03-02'],
    // Near midnight: a UTC stamp at 23:30 is the next day in Tirana; a booking is local time.
    ['a stamp at 23:30 UTC', () => [ageInMonths('2024-01-15', '2024-02-14 23:30:00'), ageInDays('2024-01-15', '2024-02-14 23:30:00')], byZone([0, 30], [1, 31])],
    ['a visit start at 23:30 UTC', () => ageInMonths('2024-01-15', '2024-02-14T23:30:00.000Z'), byZone(0, 1)],
    ['a booking at 00:15', () => [ageInMonths('2024-01-15', '2024-02-15T00:15'), ageInDays('2024-01-15', '2024-02-15T00:15')], [1, 31]],
    ['a booking at 00:15, follow-up', () => week('2023-02-15', '2024-02-15T00:15')?.[0], 15],
    ['the day before, 23:45 booked', () => ageInMonths('2024-01-15', '2024-02-14T23:45'), 0],
    // Input that cannot be read gives ages of 0 and no follow-up, never NaN.
    ['an empty birth date', () => [ageInMonths(''), ageInDays(''), ageLabel(t, ''), chartAgeUnit(''), nextFollowUp('')], [0, 0, '0 weeks old', { unit: 'weeks', value: 0 }, null]],
    ['an impossible birth date', () => [ageInMonths('2024-02-30', '2025-01-01'), nextFollowUp('2024-02-30', '2025-01-01')], [0, null]],
    ['a birth date that is no date', () => [ageInDays('soon'), nextFollowUp('2024-1-5')], [0, null]],
    ['an unreadable reference time', () => [ageInMonths('2024-01-15', 'yesterday'), ageInDays('2024-01-15', '2024-13-01'), nextFollowUp('2024-01-15', 'later')], [0, 0, null]],
    ['an empty reference time is now', () => [ageInMonths('2025-03-05', ''), ageInMonths('2025-03-05', null)], [12, 12]],
  ])('%s', (_name, actual, expected) => {
    expect(actual()).toEqual(expected);
  });
});
