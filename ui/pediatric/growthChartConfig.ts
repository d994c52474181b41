// The line chart's configuration for one prepared growth chart: six series over a fixed age
// axis, dashed grid, legend below, a tooltip per age, nothing animated.
import type { ChartConfiguration, ChartDataset } from 'chart.js';
import type { ChartColors } from './chartColors';
import type { PreparedGrowthChart } from './prepareGrowthChart';
import type { GrowthReferenceRow } from './withQuartiles';

type Translate = (key: string, options?: Record<string, unknown>) => string;
type LineDataset = ChartDataset<'line', Array<{ x: number; y: number }>>;

export interface GrowthChartLook {
  unit: string;
  colors: ChartColors;
  t: Translate;
  /** Drawn for print at exactly this size, off-screen, at twice the pixels, with neither legend
   *  nor tooltip (the printed image is the chart alone); otherwise the chart follows its box. */
  fixedSize?: { width: number; height: number };
}

const FONT = { size: 11 };

// The percentile lines, bottom to top: name, value, colour, width and dash pattern.
const REFERENCE_SERIES: ReadonlyArray<[string, keyof GrowthReferenceRow, keyof ChartColors, number, number[]]> = [
  ['P3', 'p3', 'p3', 1, [4, 3]],
  ['P25', 'p25', 'p25p75', 1, [2, 3]],
  ['P50', 'p50', 'p50', 2, []],
  ['P75', 'p75', 'p25p75', 1, [2, 3]],
  ['P97', 'p97', 'p97', 2, [4, 3]],
];

// Lines stop at the age axis's ends; the dots of a child measured at birth stay whole at the
// left edge.
const CLIP = { left: 5, top: 5, right: 0, bottom: 5 };

export function growthChartConfig(chart: PreparedGrowthChart, { unit, colors, t, fixedSize }: GrowthChartLook): ChartConfiguration<'line', Array<{ x: number; y: number }>> {
  // The chart facility draws a lower `order` over a higher one: each series is drawn over the
  // ones before it, the child's over all.
  const reference = REFERENCE_SERIES.map(
    ([label, field, color, width, dash], index): LineDataset => ({
      label,
      order: REFERENCE_SERIES.length - index,
      data: chart.rows.map((row) => ({ x: row.x, y: row[field] })),
      borderColor: colors[color],
      backgroundColor: colors[color],
      borderWidth: width,
      borderDash: dash,
      pointRadius: 0,
      pointHoverRadius: 0,
      fill: false,
      tension: 0,
      clip: CLIP,
    }),
  );
  const child: LineDataset = {
    label: t('pediatric.chart.patient'),
    order: 0,
    data: chart.points.map((p) => ({ x: p.x, y: p.value })),
    borderColor: colors.point,
    backgroundColor: colors.point,
    borderWidth: 2,
    pointRadius: 4,
    pointHoverRadius: 4,
    pointBackgroundColor: colors.point,
    pointBorderColor: colors.point,
    pointBorderWidth: 0,
    fill: false,
    tension: 0,
    clip: CLIP,
  };
  const grid = { color: colors.grid };
  const border = { dash: [3, 3] };
  return {
    type: 'line',
    data: { datasets: [...reference, child] },
    options: {
      animation: false,
      responsive: fixedSize === undefined,
      ...(fixedSize === undefined ? {} : { devicePixelRatio: 2 }),
      maintainAspectRatio: false,
      layout: { padding: { top: 8, right: 16, bottom: 8, left: 0 } },
      interaction: { mode: 'nearest', axis: 'x', intersect: false },
      scales: {
        x: {
          type: 'linear',
          min: 0,
          max: chart.axisEnd,
          grid,
          border,
          ticks: { font: FONT },
          title: { display: true, text: t(chart.axisTitleKey), font: FONT, padding: { top: 0, bottom: 4 } },
        },
        y: {
          type: 'linear',
          min: chart.valueRange.min,
          max: chart.valueRange.max,
          grid,
          border,
          ticks: { font: FONT, stepSize: chart.valueRange.step },
          title: { display: true, text: unit, font: FONT, padding: 0 },
          afterFit: (scale) => {
            scale.width = 40;
          },
        },
      },
      plugins: {
        title: { display: false },
        legend: { display: fixedSize === undefined, position: 'bottom', labels: { font: FONT, boxHeight: 2, sort: (a, b) => (a.datasetIndex ?? 0) - (b.datasetIndex ?? 0) } },
        tooltip: {
          enabled: fixedSize === undefined,
          callbacks: {
            title: (items) => (items.length === 0 ? '' : t(chart.hoverKey, { count: items[0].parsed.x })),
            // A number prints in its shortest decimal form: 5 kg, 7.25 kg.
            label: (item) => `${item.dataset.label ?? ''}: ${String(item.parsed.y)} ${unit}`,
          },
        },
      },
    },
  };
}
