// A pediatric checkup's findings as the capture form edits them: seven texts and the doses given
// during the visit, as the data store reads them back.
import type { PediatricFindings } from '../data';

export type PediatricValue = PediatricFindings;

export const EMPTY_PEDIATRIC_VALUE: Readonly<PediatricValue> = Object.freeze({
  weightKg: '',
  lengthCm: '',
  headCircumferenceCm: '',
  temperature: '',
  feeding: '',
  milestones: '',
  notes: '',
  vaccinesGiven: [],
});
