// Where a vaccine dose or a well-child checkup stands for a child of a given age.

export type VaccinationStatus = 'given' | 'overdue' | 'due' | 'upcoming';

/** Given when done; otherwise overdue from a month past the due age, due from a month before it,
 *  upcoming until then (ages in whole months, edges inclusive). */
export function vaccinationStatus(dueMonths: number, ageMonths: number, done: boolean): VaccinationStatus {
  if (done) return 'given';
  if (ageMonths >= dueMonths + 1) return 'overdue';
  if (ageMonths >= dueMonths - 1) return 'due';
  return 'upcoming';
}
