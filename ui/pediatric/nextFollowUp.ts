// Stand-in until the pediatric rules are built: the next well-child checkup after a child's last
// visit.
import { parseInstant } from '../data';
import { toIsoDate, startOfWeek } from '../schedule/time-slots';
import { ageInMonths } from './ageInMonths';

export interface FollowUpRecommendation {
  ageMonths: number;
  dueDateIso: string;
  weekStartIso: string;
  weekEndIso: string;
}

const CHECKUP_AGES = [0, 1, 2, 4, 6, 9, 12, 15, 18, 24, 30, ...Array.from({ length: 16 }, (_, i) => 36 + 12 * i)];

/** The first checkup age above the child's age at the last visit (at now without one), due on the
 *  day the child reaches it, with the Monday-to-Sunday week that holds that day; null when no
 *  checkup age is left. */
export function nextFollowUp(dateOfBirth: string, lastVisitAt?: string | null): FollowUpRecommendation | null {
  const visitMs = parseInstant(lastVisitAt);
  const age = ageInMonths(dateOfBirth, visitMs === null ? new Date() : new Date(visitMs));
  const ageMonths = CHECKUP_AGES.find((checkup) => checkup > age);
  if (ageMonths === undefined) return null;
  const [year, month, day] = dateOfBirth.slice(0, 10).split('-').map(Number);
  const due = new Date(year, month - 1 + ageMonths, day);
  const weekStart = startOfWeek(due);
  const weekEnd = new Date(weekStart.getFullYear(), weekStart.getMonth(), weekStart.getDate() + 6);
  return { ageMonths, dueDateIso: toIsoDate(due), weekStartIso: toIsoDate(weekStart), weekEndIso: toIsoDate(weekEnd) };
}
