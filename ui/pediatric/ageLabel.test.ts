import { beforeAll, describe, expect, it } from 'vitest';
import { changeLanguage, i18n } from '../i18n';
import { ageInMonths } from './ageInMonths';
import { ageLabel } from './ageLabel';

beforeAll(async () => {
  await changeLanguage('en');
});

const t = (key: string, options: Record<string, number>) => i18n.t(key, options);

describe("a child's age", () => {
  it.each([
    ['2026-03-05', '2026-03-05', 0, '0 weeks old'],
    ['2025-03-06', '2026-03-05', 11, '52 weeks old'],
    ['2025-03-05', '2026-03-05', 12, '12 months old'],
    ['2024-03-06', '2026-03-05', 23, '23 months old'],
    ['2024-03-05', '2026-03-05', 24, '2 years old'],
    ['2022-12-31', '2026-03-05', 38, '3y 2m old'],
    ['2026-04-01', '2026-03-05', 0, '0 weeks old'],
  ])('born %s, on %s is %i whole months, %s', (born, on, months, label) => {
    const [year, month, day] = on.split('-').map(Number);
    const moment = new Date(year, month - 1, day);
    expect(ageInMonths(born, moment)).toBe(months);
    expect(ageLabel(t, born, moment)).toBe(label);
  });
});
