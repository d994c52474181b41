// The ages, in months, of the well-child checkups.

const FIRST_YEARS = [0, 1, 2, 4, 6, 9, 12, 15, 18, 24, 30];

/** The fixed early checkups, then one every 12 months from 36 while the age is at most
 *  `maxMonths`. */
export function checkupAges(maxMonths = 216): number[] {
  const ages = [...FIRST_YEARS];
  for (let age = 36; age <= maxMonths; age += 12) ages.push(age);
  return ages;
}

/** The 27 checkup ages from birth to 18 years. */
export const CHECKUP_AGES: readonly number[] = Object.freeze(checkupAges());
