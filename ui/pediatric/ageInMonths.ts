// Stand-in until the pediatric rules are built: a child's age in whole calendar months.

/** Whole calendar months from the date of birth (YYYY-MM-DD) to `moment`: one less while the day
 *  of the month of the birth has not been reached; never below 0, and 0 for a text that is no date. */
export function ageInMonths(dateOfBirth: string, moment: Date = new Date()): number {
  const [year, month, day] = dateOfBirth.slice(0, 10).split('-').map(Number);
  if (!year || !month || !day) return 0;
  let months = (moment.getFullYear() - year) * 12 + (moment.getMonth() + 1 - month);
  if (moment.getDate() < day) months -= 1;
  return Math.max(0, months);
}
