// The reference rows one growth chart draws.
import { GROWTH_REFERENCES, type GrowthMetric } from './growthReferences';
import { withQuartiles, type GrowthReferenceRow } from './withQuartiles';

/** A fresh list of the metric's rows in age order: the boys' table only for the exact text
 *  "male", the girls' for every other gender text, empty or absent. */
export function referenceCurve(metric: GrowthMetric, gender: string | null | undefined): GrowthReferenceRow[] {
  return GROWTH_REFERENCES[metric][gender === 'male' ? 'male' : 'female'].map(withQuartiles);
}
