// A pediatric checkup's findings as the capture form edits them: four measurements and three free
// texts, all stored as typed, and the doses given during the visit in the order they were ticked.
// The data store defines the record; this is its name on the pediatric screens.
import type { PediatricFindings, VaccineGiven as StoredVaccineGiven } from '../data';

export type PediatricValue = PediatricFindings;
export type VaccineGiven = StoredVaccineGiven;

/** A new pediatric item's value, and the fallback for one without a readable value. */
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
