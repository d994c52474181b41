// Which visit counts for a well-child checkup: the nearest by age within a month and a half before
// and three months after the checkup's age.

export interface AgedVisit {
  /** Whole months of age at the visit. */
  ageMonths: number;
  /** The visit's time as stored. */
  dateIso: string;
}

/** The date of the nearest visit aged A − 1.5 to A + 3 months, the first in the given order among
 *  equally near ones; null when none is that near. One visit may count for several checkups. */
export function matchCheckupVisit(checkupAge: number, visits: readonly AgedVisit[]): string | null {
  let best: AgedVisit | null = null;
  for (const visit of visits) {
    if (visit.ageMonths < checkupAge - 1.5 || visit.ageMonths > checkupAge + 3) continue;
    if (best === null || Math.abs(visit.ageMonths - checkupAge) < Math.abs(best.ageMonths - checkupAge)) best = visit;
  }
  return best?.dateIso ?? null;
}
