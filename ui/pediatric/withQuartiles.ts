// The 25th and 75th percentiles of a reference point, derived from its 3rd, 50th and 97th: each
// side of the median gets its own spread, so a skewed measure (weight) has a wider upper band.
import type { GrowthReferencePoint } from './growthReferences';

/** The standard normal deviates of the 97th and the 75th percentile. */
export const Z_P97 = 1.8807936;
export const Z_P75 = 0.6744898;

export interface GrowthReferenceRow extends GrowthReferencePoint {
  p25: number;
  p75: number;
}

/** The nearest multiple of 0.1, halves upward. */
export function roundToTenth(value: number): number {
  return Math.round(value * 10) / 10;
}

/** A new row: the point's own numbers unchanged, with the derived P25 and P75. */
export function withQuartiles(point: GrowthReferencePoint): GrowthReferenceRow {
  const lowerSpread = (point.p50 - point.p3) / Z_P97;
  const upperSpread = (point.p97 - point.p50) / Z_P97;
  return {
    ageMonths: point.ageMonths,
    p3: point.p3,
    p25: roundToTenth(point.p50 - Z_P75 * lowerSpread),
    p50: point.p50,
    p75: roundToTenth(point.p50 + Z_P75 * upperSpread),
    p97: point.p97,
  };
}
