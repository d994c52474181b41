// The three growth charts, in the order they are shown and printed, and the age axis units.
import type { GrowthMetric } from './growthReferences';

export type AxisUnit = 'weeks' | 'months';

export const WEEKS_PER_MONTH = 52 / 12;

export interface GrowthChartKind {
  metric: GrowthMetric;
  titleKey: string;
  unit: 'kg' | 'cm';
}

export const GROWTH_CHARTS: readonly Readonly<GrowthChartKind>[] = Object.freeze([
  Object.freeze({ metric: 'weight', titleKey: 'pediatric.chart.weightTitle', unit: 'kg' }),
  Object.freeze({ metric: 'length', titleKey: 'pediatric.chart.lengthTitle', unit: 'cm' }),
  Object.freeze({ metric: 'headCircumference', titleKey: 'pediatric.chart.headCircumferenceTitle', unit: 'cm' }),
] as const);
