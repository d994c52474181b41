// A child's age in completed calendar months, in the local time zone.
import { birthStart, referenceInstant } from './ageMoments';

/** Whole months from the date of birth (YYYY-MM-DD) to `at` (now when absent): one less while the
 *  birth's day of the month has not come round again. Never below 0; 0 when either moment cannot
 *  be read. */
export function ageInMonths(dateOfBirth: string, at?: string | Date | null): number {
  const born = birthStart(dateOfBirth);
  const moment = referenceInstant(at);
  if (born === null || moment === null) return 0;
  const b = new Date(born);
  const m = new Date(moment);
  let months = (m.getFullYear() - b.getFullYear()) * 12 + (m.getMonth() - b.getMonth());
  if (m.getDate() < b.getDate()) months -= 1;
  return Math.max(0, months);
}
