// The layout of the income-over-time chart in its 1000 × 300 drawing: the plot area, the scale of
// the points and the value axis, and the side a point's tooltip opens to.
import { formatEuroAxis } from './formatEuroAxis';
import { niceMax } from './niceMax';

export const CHART_WIDTH = 1000;
export const CHART_HEIGHT = 300;
export const PLOT_LEFT = 56;
export const PLOT_RIGHT = CHART_WIDTH - 20;
export const PLOT_TOP = 16;
export const PLOT_BOTTOM = CHART_HEIGHT - 34;
const PLOT_WIDTH = PLOT_RIGHT - PLOT_LEFT;
const PLOT_HEIGHT = PLOT_BOTTOM - PLOT_TOP;

export interface LineScale {
  max: number;
  x: (index: number) => number;
  y: (value: number) => number;
}

export function lineScale(values: readonly number[]): LineScale {
  const max = niceMax(Math.max(1, ...values));
  const n = values.length;
  return {
    max,
    x: (i) => (n === 1 ? PLOT_LEFT + PLOT_WIDTH / 2 : PLOT_LEFT + (i / (n - 1)) * PLOT_WIDTH),
    y: (v) => PLOT_TOP + PLOT_HEIGHT - (v / max) * PLOT_HEIGHT,
  };
}

/** The five grid lines, bottom to top, with their axis labels. */
export function gridLines(max: number): Array<{ value: number; label: string }> {
  return [0, 0.25, 0.5, 0.75, 1].map((f) => ({ value: f * max, label: formatEuroAxis(f * max) }));
}

/** The point nearest to a pointer at `unitsX` drawing units from the left edge. */
export function nearestIndex(unitsX: number, n: number): number {
  const index = Math.round(((unitsX - PLOT_LEFT) / PLOT_WIDTH) * (n - 1));
  return Math.min(n - 1, Math.max(0, index));
}

/** Towards the inside of the chart: a tooltip past 70 % of the width opens to the left of its
 *  point, one before 30 % to the right, others are centred on it. */
export function tooltipSide(anchor: number): 'left' | 'right' | 'centre' {
  if (anchor > 0.7) return 'left';
  if (anchor < 0.3) return 'right';
  return 'centre';
}
