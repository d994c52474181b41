// The next well-child checkup after a child's last visit, and the week to book it in.
import { localDateOf } from '../data';
import { ageInMonths } from './ageInMonths';
import { birthStart, referenceInstant } from './ageMoments';
import { CHECKUP_AGES } from './checkupAges';

export interface FollowUpRecommendation {
  ageMonths: number;
  /** The local date the child reaches that age, YYYY-MM-DD. */
  dueDateIso: string;
  /** The Monday of the week holding the due date. */
  weekStartIso: string;
  /** The Sunday that ends that week. */
  weekEndIso: string;
}

/** The first checkup age above the child's age at the last visit (now without one), due on the
 *  birth's day of the month that many months on (a day the month lacks runs into the next month),
 *  with its Monday-to-Sunday week. Null when no checkup age is left or a date cannot be read. */
export function nextFollowUp(dateOfBirth: string, lastVisitDate?: string | null): FollowUpRecommendation | null {
  const born = birthStart(dateOfBirth);
  if (born === null || referenceInstant(lastVisitDate) === null) return null;
  const age = ageInMonths(dateOfBirth, lastVisitDate);
  const ageMonths = CHECKUP_AGES.find((checkup) => checkup > age);
  if (ageMonths === undefined) return null;
  const b = new Date(born);
  const due = new Date(b.getFullYear(), b.getMonth() + ageMonths, b.getDate());
  const weekStart = new Date(due.getFullYear(), due.getMonth(), due.getDate() - ((due.getDay() + 6) % 7));
  const weekEnd = new Date(weekStart.getFullYear(), weekStart.getMonth(), weekStart.getDate() + 6);
  return {
    ageMonths,
    dueDateIso: localDateOf(due.getTime()),
    weekStartIso: localDateOf(weekStart.getTime()),
    weekEndIso: localDateOf(weekEnd.getTime()),
  };
}
