import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import type { GrowthMeasurement } from '../data';
import { i18n } from '../i18n';
import { CHART_COLORS, PRINT_CHART_COLORS } from './chartColors';
import { growthChartConfig } from './growthChartConfig';
import type { AxisUnit } from './growthCharts';
import type { GrowthMetric } from './growthReferences';
import { prepareGrowthChart, type PreparedGrowthChart } from './prepareGrowthChart';
import { referenceCurve } from './referenceCurve';

beforeAll(() => {
  // 5 March 2026, 10:00 local time.
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 0), toFake: ['Date'] });
});
afterAll(() => {
  vi.useRealTimers();
});

let nextId = 1;
/** A measurement booked at 09:00 local time on the day. */
const measured = (day: string, weightKg: number | null, lengthCm: number | null = null): GrowthMeasurement => ({
  id: nextId++,
  measuredAt: `${day}T09:00`,
  weightKg,
  lengthCm,
  headCircumferenceCm: null,
});

interface Case {
  dob: string;
  list: GrowthMeasurement[];
  unit?: AxisUnit;
  metric?: GrowthMetric;
  gender?: string | null;
}
const prepare = ({ dob, list, unit = 'months', metric = 'weight', ...rest }: Case) =>
  prepareGrowthChart({ metric, dateOfBirth: dob, gender: 'gender' in rest ? rest.gender : 'male', measurements: list, axisUnit: unit });
const shape = (chart: PreparedGrowthChart | null) =>
  chart && { axisEnd: chart.axisEnd, rowsAt: chart.rows.map((r) => r.x), points: chart.points.map((p) => [p.x, p.value]) };

describe('preparing a growth chart', () => {
  it.each<[string, Case, unknown]>([
    ['measured only at birth, in months', { dob: '2026-03-05', list: [measured('2026-03-05', 3.4)] }, { axisEnd: 6, rowsAt: [0, 3, 6], points: [[0, 3.4]] }],
    ['measured only at birth, in weeks', { dob: '2026-03-05', list: [measured('2026-03-05', 3.4)], unit: 'weeks' }, { axisEnd: 26, rowsAt: [0, 13, 26], points: [[0, 3.4]] }],
    ['a 7-month-old', { dob: '2025-08-05', list: [measured('2025-08-05', 3.4), measured('2026-03-05', 8.1)] }, { axisEnd: 9, rowsAt: [0, 3, 6, 9], points: [[0, 3.4], [7, 8.1]] }],
    [
      'a 7-month-old, in weeks',
      { dob: '2025-08-05', list: [measured('2025-08-05', 3.4), measured('2026-03-05', 8.1)], unit: 'weeks' },
      { axisEnd: 39, rowsAt: [0, 13, 26, 39], points: [[0, 3.4], [30, 8.1]] },
    ],
    [
      'head circumference of a 7-month-old',
      { dob: '2025-08-05', metric: 'headCircumference', list: [{ ...measured('2026-03-05', null), headCircumferenceCm: 43 }] },
      { axisEnd: 9, rowsAt: [0, 3, 6], points: [[7, 43]] },
    ],
    ['measured before the birth', { dob: '2025-08-05', list: [measured('2025-07-01', 3.1)] }, { axisEnd: 9, rowsAt: [0, 3, 6, 9], points: [[0, 3.1]] }],
    [
      'a 6-year-old',
      { dob: '2020-03-05', list: [measured('2024-03-05', 16), measured('2026-03-05', 21)] },
      { axisEnd: 74, rowsAt: [0, 3, 6, 9, 12, 15, 18, 21, 24, 30, 36, 42, 48, 54, 60], points: [[48, 16], [72, 21]] },
    ],
    [
      'over 18, in months',
      { dob: '2006-01-01', list: [measured('2022-09-01', 60), measured('2025-03-01', 90)] },
      { axisEnd: 216, rowsAt: [0, 3, 6, 9, 12, 15, 18, 21, 24, 30, 36, 42, 48, 54, 60], points: [[200, 60], [230, 90]] },
    ],
    ['over 18, in weeks', { dob: '2006-01-01', list: [measured('2025-03-01', 90)], unit: 'weeks' }, expect.objectContaining({ axisEnd: 936, rowsAt: [0, 13, 26, 39, 52, 65, 78, 91, 104, 130, 156, 182, 208, 234, 260] })],
    [
      'two measurements in the same month',
      { dob: '2025-08-05', list: [measured('2025-09-06', 4.6), measured('2025-09-20', 4.1), measured('2025-11-05', 6)] },
      { axisEnd: 9, rowsAt: [0, 3, 6, 9], points: [[1, 4.6], [1, 4.1], [3, 6]] },
    ],
    ['a future measurement widens the axis', { dob: '2025-08-05', list: [measured('2026-08-05', 10)] }, { axisEnd: 14, rowsAt: [0, 3, 6, 9, 12], points: [[12, 10]] }],
    ['no value of the metric', { dob: '2025-08-05', list: [measured('2025-09-06', 4.6)], metric: 'length' }, null],
    ['no measurement', { dob: '2025-08-05', list: [] }, null],
  ])('%s', (_name, input, expected) => {
    expect(shape(prepare(input))).toEqual(expected);
  });

  it.each([['other'], [''], [null], [undefined], ['Male']])('draws the girls\u2019 curves for the gender %j', (gender) => {
    const chart = prepare({ dob: '2025-08-05', list: [measured('2026-03-05', 8)], gender });
    expect(chart!.rows.map(({ x: _x, ...row }) => row)).toEqual(referenceCurve('weight', 'female').slice(0, 4));
  });

  it.each<[string, Case]>([
    ['a girl weighed at 70 % of the median', { dob: '2025-03-05', gender: 'female', list: [measured('2025-09-05', 5.1), measured('2026-03-05', 0.7 * 8.9)] }],
    ['a single measurement', { dob: '2025-08-05', list: [measured('2026-01-05', 7.4)] }],
    ['a child far above the curves', { dob: '2025-08-05', list: [measured('2026-01-05', 19.5)] }],
    ['a child past the curves and past the axis', { dob: '2006-01-01', list: [measured('2022-09-01', 60), measured('2025-03-01', 90)] }],
  ])('fits the value axis to the child and to P3 to P97 of the rows drawn: %s', (_name, input) => {
    const chart = prepare(input)!;
    const { min, max, step } = chart.valueRange;
    const inside = chart.points.filter((p) => p.x <= chart.axisEnd).map((p) => p.value);
    expect(min).toBeLessThanOrEqual(Math.min(...inside, ...chart.rows.map((r) => r.p3)));
    expect(max).toBeGreaterThanOrEqual(Math.max(...inside, ...chart.rows.map((r) => r.p97)));
    // Round ticks, about five of them, and no wider than one step past the values.
    expect(Number.isInteger(Number((min / step).toFixed(9))) && Number.isInteger(Number((max / step).toFixed(9)))).toBe(true);
    expect((max - min) / step).toBeGreaterThanOrEqual(3);
    expect((max - min) / step).toBeLessThanOrEqual(8);
    expect(max).toBeLessThan(Math.max(...inside, ...chart.rows.map((r) => r.p97)) + step);
  });
});

describe('the chart configuration', () => {
  const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, { ...options, lng: 'en' });
  // Prepared under the fixed clock, inside each test.
  const weeksChart = () => prepare({ dob: '2025-08-05', list: [measured('2025-08-05', 3.4), measured('2026-03-05', 7.25)], unit: 'weeks' })!;

  it('draws the five percentile lines and the child over the fixed age axis, without animation', () => {
    const chart = weeksChart();
    const config = growthChartConfig(chart, { unit: 'kg', colors: CHART_COLORS, t });
    const series = config.data.datasets.map((d) => [d.label, d.borderColor, d.borderWidth, d.borderDash, d.pointRadius, d.order]);
    // A lower order is drawn over a higher one.
    expect(series).toEqual([
      ['P3', '#d1d1d1', 1, [4, 3], 0, 5],
      ['P25', '#e0e0e0', 1, [2, 3], 0, 4],
      ['P50', '#242424', 2, [], 0, 3],
      ['P75', '#e0e0e0', 1, [2, 3], 0, 2],
      ['P97', '#d1d1d1', 2, [4, 3], 0, 1],
      ['Patient', '#bc2f32', 2, undefined, 4, 0],
    ]);
    expect(config.data.datasets[2].data).toEqual(chart.rows.map((r) => ({ x: r.x, y: r.p50 })));
    expect(config.data.datasets[5].data).toEqual([{ x: 0, y: 3.4 }, { x: 30, y: 7.25 }]);
    const options = config.options!;
    expect(options.animation).toBe(false);
    expect(options.responsive).toBe(true);
    expect(options.scales!.x).toMatchObject({ min: 0, max: 39, border: { dash: [3, 3] }, grid: { color: '#f0f0f0' }, title: { text: 'Age (weeks)' } });
    expect(options.scales!.y).toMatchObject({ min: chart.valueRange.min, max: chart.valueRange.max, title: { text: 'kg' } });
    expect(options.plugins!.legend!.position).toBe('bottom');
  });

  it('titles the tooltip with the age and prints values in their shortest form', () => {
    const callbacks = growthChartConfig(weeksChart(), { unit: 'kg', colors: CHART_COLORS, t }).options!.plugins!.tooltip!.callbacks!;
    const title = callbacks.title as unknown as (items: Array<{ parsed: { x: number } }>) => string;
    const label = callbacks.label as unknown as (item: { dataset: { label: string }; parsed: { y: number } }) => string;
    expect([title([{ parsed: { x: 1 } }]), title([{ parsed: { x: 30 } }])]).toEqual(['1 weeks', '30 weeks']);
    expect([label({ dataset: { label: 'P50' }, parsed: { y: 5 } }), label({ dataset: { label: 'Patient' }, parsed: { y: 7.25 } })]).toEqual(['P50: 5 kg', 'Patient: 7.25 kg']);
  });

  it('draws at a fixed size with the print colours off-screen', () => {
    const config = growthChartConfig(weeksChart(), { unit: 'kg', colors: PRINT_CHART_COLORS, t, fixedSize: { width: 680, height: 240 } });
    expect(config.options!.responsive).toBe(false);
    expect(config.options!.devicePixelRatio).toBe(2);
    expect([config.options!.plugins!.legend!.display, config.options!.plugins!.tooltip!.enabled]).toEqual([false, false]);
    expect(config.data.datasets.map((d) => d.borderColor)).toEqual(['#bdbdbd', '#9e9e9e', '#242424', '#9e9e9e', '#bdbdbd', '#c50f1f']);
  });
});
