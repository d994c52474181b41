// What a growth chart shows, in words, for a screen reader: each of the child's measurements with
// its date, and where the latest one lies among the reference percentiles at its age.
import { localDateOfInstant } from '../visitTimes/visitInstants';
import type { PreparedGrowthChart } from './prepareGrowthChart';

type Translate = (key: string, options?: Record<string, unknown>) => string;

// The percentile lines, bottom to top, as the chart names them.
const LINES = [
  ['P3', 'p3'],
  ['P25', 'p25'],
  ['P50', 'p50'],
  ['P75', 'p75'],
  ['P97', 'p97'],
] as const;

type Line = (typeof LINES)[number][1];

/** The percentile values at an age, between the reference rows around it; null past their ages. */
function percentilesAt(rows: PreparedGrowthChart['rows'], x: number): Record<Line, number> | null {
  const after = rows.findIndex((row) => row.x >= x);
  if (after < 0 || (after === 0 && rows[0].x > x)) return null;
  const high = rows[after];
  if (high.x === x || after === 0) return high;
  const low = rows[after - 1];
  const share = (x - low.x) / (high.x - low.x);
  const between = (line: Line) => low[line] + (high[line] - low[line]) * share;
  return { p3: between('p3'), p25: between('p25'), p50: between('p50'), p75: between('p75'), p97: between('p97') };
}

/** Where a value lies among the percentile lines, as a phrase. */
function position(value: number, lines: Record<Line, number> | null, t: Translate): string {
  if (lines === null) return t('pediatric.chart.alternative.outsideReference');
  const near = (line: Line) => Math.abs(value - lines[line]) < 1e-9;
  const on = LINES.find(([, line]) => near(line));
  if (on) return t('pediatric.chart.alternative.onLine', { line: on[0] });
  if (value < lines.p3) return t('pediatric.chart.alternative.below', { line: 'P3' });
  if (value > lines.p97) return t('pediatric.chart.alternative.above', { line: 'P97' });
  const upper = LINES.findIndex(([, line]) => value < lines[line]);
  return t('pediatric.chart.alternative.between', { low: LINES[upper - 1][0], high: LINES[upper][0] });
}

/** The chart's measurements and the latest one's place among the percentiles, as sentences. */
export function growthChartText(chart: PreparedGrowthChart, unit: string, t: Translate): string {
  const byDate = [...chart.points].sort((a, b) => a.x - b.x);
  const measurements = byDate.map((point) =>
    t('pediatric.chart.alternative.measurement', { date: localDateOfInstant(point.measuredAt) || point.measuredAt, value: point.value, unit }),
  );
  const last = byDate[byDate.length - 1];
  return [
    t('pediatric.chart.alternative.measurements', { list: measurements.join('; ') }),
    t('pediatric.chart.alternative.latest', { position: position(last.value, percentilesAt(chart.rows, last.x), t) }),
  ].join(' ');
}
