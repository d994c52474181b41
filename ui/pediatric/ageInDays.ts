// A child's age in whole days of 24 hours.
import { birthStart, referenceInstant } from './ageMoments';

const DAY_MS = 86_400_000;

/** Whole 24-hour days from the start of the birth date to `at` (now when absent); never below 0,
 *  and 0 when either moment cannot be read. */
export function ageInDays(dateOfBirth: string, at?: string | Date | null): number {
  const born = birthStart(dateOfBirth);
  const moment = referenceInstant(at);
  if (born === null || moment === null) return 0;
  return Math.max(0, Math.floor((moment - born) / DAY_MS));
}
