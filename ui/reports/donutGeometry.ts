// Where each slice of the income donut lies on its circle: a dash along the circumference that
// starts where the slices before it end and stops 1.5 units short of the next.
import type { ServiceSlice } from './aggregateReport';

export const DONUT_RADIUS = 60;
export const DONUT_CIRCUMFERENCE = 2 * Math.PI * DONUT_RADIUS;
const GAP = 1.5;

export interface DonutArc {
  dash: number;
  gap: number;
  offset: number;
}

/** The slices' total and their arcs, in order; no arcs when the slices add up to nothing. */
export function donutArcs(slices: readonly ServiceSlice[]): { total: number; arcs: DonutArc[] } {
  const total = slices.reduce((sum, s) => sum + s.value, 0);
  if (!(total > 0)) return { total, arcs: [] };
  let start = 0;
  const arcs = slices.map(({ value }) => {
    const share = value / total;
    const dash = Math.max(0, share * DONUT_CIRCUMFERENCE - GAP);
    const arc = { dash, gap: DONUT_CIRCUMFERENCE - dash, offset: -start * DONUT_CIRCUMFERENCE };
    start += share;
    return arc;
  });
  return { total, arcs };
}
