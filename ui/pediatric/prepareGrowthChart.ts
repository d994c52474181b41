// What one growth chart draws, worked out from the child's measurements before anything is drawn:
// the age axis, the reference rows on it, the child's points and the value axis.
import type { GrowthMeasurement } from '../data';
import { ageInDays } from './ageInDays';
import { ageInMonths } from './ageInMonths';
import { WEEKS_PER_MONTH, type AxisUnit } from './growthCharts';
import type { GrowthMetric } from './growthReferences';
import { referenceCurve } from './referenceCurve';
import type { GrowthReferenceRow } from './withQuartiles';

export interface ChartPoint {
  /** The age at the measurement in whole axis units. */
  x: number;
  value: number;
  /** The measurement's time as stored. */
  measuredAt: string;
}

export interface ChartReferenceRow extends GrowthReferenceRow {
  x: number;
}

export interface PreparedGrowthChart {
  /** The age axis runs from 0 to this, exactly. */
  axisEnd: number;
  /** The reference rows within the age axis. */
  rows: ChartReferenceRow[];
  /** Every point of the child, ascending by age; those past the axis end are cut off by it. */
  points: ChartPoint[];
  /** The value axis, on round tick values: it holds the child's values and the P3 to P97 band of
   *  the rows drawn, so that a child far below or above the curves still sees both. */
  valueRange: { min: number; max: number; step: number };
  axisTitleKey: string;
  hoverKey: string;
}

export interface GrowthChartInput {
  metric: GrowthMetric;
  dateOfBirth: string;
  gender: string | null | undefined;
  measurements: readonly GrowthMeasurement[];
  axisUnit: AxisUnit;
}

const VALUE_OF: Record<GrowthMetric, (m: GrowthMeasurement) => number | null> = {
  weight: (m) => m.weightKg,
  length: (m) => m.lengthCm,
  headCircumference: (m) => m.headCircumferenceCm,
};

// The age axis in months: at most 18 years, two months past the latest age, at least 6 months.
// The week axis takes the same ages in weeks.
const AXIS_MONTHS = { cap: 216, margin: 2, minimum: 6 };

const inWeeks = (months: number) => Math.round(months * WEEKS_PER_MONTH);

function ageOn(unit: AxisUnit, dateOfBirth: string, at?: string): number {
  return unit === 'weeks' ? Math.floor(ageInDays(dateOfBirth, at) / 7) : ageInMonths(dateOfBirth, at);
}

/** The smallest of 1, 2, 2.5 and 5 times a power of ten that is at least `raw`. */
function roundStep(raw: number): number {
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 2, 2.5, 5, 10].find((factor) => factor * power >= raw - 1e-12)! * power;
  return Number(step.toPrecision(12));
}

/** The range widened outward to multiples of a round step, about five steps in all. */
function roundRange(low: number, high: number): PreparedGrowthChart['valueRange'] {
  if (high - low < 1e-9) {
    low -= 1;
    high += 1;
  }
  const step = roundStep((high - low) / 5);
  const tidy = (value: number) => Number(value.toPrecision(12));
  return { min: tidy(Math.floor(low / step + 1e-9) * step), max: tidy(Math.ceil(high / step - 1e-9) * step), step };
}

/** Null when the child has no value of this metric: the chart then draws nothing at all. */
export function prepareGrowthChart({ metric, dateOfBirth, gender, measurements, axisUnit }: GrowthChartInput): PreparedGrowthChart | null {
  const points: ChartPoint[] = [];
  for (const measurement of measurements) {
    const value = VALUE_OF[metric](measurement);
    if (value !== null && Number.isFinite(value)) points.push({ x: ageOn(axisUnit, dateOfBirth, measurement.measuredAt), value, measuredAt: measurement.measuredAt });
  }
  if (points.length === 0) return null;
  points.sort((a, b) => a.x - b.x);

  const scale = axisUnit === 'weeks' ? inWeeks : (months: number) => months;
  const latest = Math.max(ageOn(axisUnit, dateOfBirth), points[points.length - 1].x);
  const axisEnd = Math.min(scale(AXIS_MONTHS.cap), Math.max(latest + scale(AXIS_MONTHS.margin), scale(AXIS_MONTHS.minimum)));
  const rows = referenceCurve(metric, gender)
    .map((row) => ({ ...row, x: scale(row.ageMonths) }))
    .filter((row) => row.x <= axisEnd);

  const shown = [...points.filter((p) => p.x <= axisEnd).map((p) => p.value), ...rows.flatMap((r) => [r.p3, r.p97])];
  return {
    axisEnd,
    rows,
    points,
    valueRange: roundRange(Math.min(...shown), Math.max(...shown)),
    axisTitleKey: axisUnit === 'weeks' ? 'pediatric.chart.ageWeeks' : 'pediatric.chart.ageMonths',
    hoverKey: axisUnit === 'weeks' ? 'pediatric.chart.ageWeeksValue' : 'pediatric.chart.ageMonthsValue',
  };
}
