import { afterAll, describe, expect, it } from 'vitest';
import { changeLanguage, i18n } from '../i18n';
import { growthChartText } from './growthChartText';
import type { ChartPoint, PreparedGrowthChart } from './prepareGrowthChart';

// Two reference rows three months apart; between them the lines move by a third each month.
const row = (x: number, p3: number) => ({ x, ageMonths: x, p3, p25: p3 + 1, p50: p3 + 2, p75: p3 + 3, p97: p3 + 4 });
const chart = (points: ChartPoint[]): PreparedGrowthChart => ({
  axisEnd: 6,
  rows: [row(0, 3), row(3, 6)],
  points,
  valueRange: { min: 0, max: 12, step: 2 },
  axisTitleKey: 'pediatric.chart.ageMonths',
  hoverKey: 'pediatric.chart.ageMonthsValue',
});
const at = (x: number, value: number, measuredAt = '2026-01-05T09:00:00.000Z'): ChartPoint => ({ x, value, measuredAt });
const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options);

afterAll(async () => {
  await changeLanguage('sq');
});

describe('a growth chart in words', () => {
  it.each<[string, ChartPoint, string]>([
    ['below the lowest line', at(0, 2.5), 'below P3'],
    ['above the highest line', at(0, 7.5), 'above P97'],
    ['on a line', at(0, 5), 'on P50'],
    ['between two lines at a reference age', at(3, 7.5), 'between P25 and P50'],
    // At 1 month the lines lie at 4, 5, 6, 7 and 8: 6.5 lies above P50 there, below it at birth.
    ['between two lines between the reference ages', at(1, 6.5), 'between P50 and P75'],
    ['past the reference ages', at(5, 7), 'past the ages of the reference curves'],
  ])('tells where the latest measurement lies when it is %s', async (_, last, where) => {
    await changeLanguage('en');
    const text = growthChartText(chart([at(0, 3.4, '2025-12-01T09:00:00.000Z'), last]), 'kg', t);
    expect(text).toBe(`Measurements: 2025-12-01: 3.4 kg; 2026-01-05: ${last.value} kg. The latest lies ${where}.`);
  });

  it('lists the measurements in the order of age, whatever their order given', async () => {
    await changeLanguage('en');
    const text = growthChartText(chart([at(2, 6.1, '2026-02-01T09:00:00.000Z'), at(0, 3.4, '2025-12-01T09:00:00.000Z')]), 'kg', t);
    expect(text).toBe('Measurements: 2025-12-01: 3.4 kg; 2026-02-01: 6.1 kg. The latest lies between P25 and P50.');
  });

  it('speaks Albanian in an Albanian window', async () => {
    await changeLanguage('sq');
    expect(growthChartText(chart([at(0, 52, '2025-12-01T09:00:00.000Z')]), 'cm', t)).toBe('Matjet: 2025-12-01: 52 cm. E fundit është mbi P97.');
  });
});
