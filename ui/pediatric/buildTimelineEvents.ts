// The events of a child's timeline: one per well-child checkup age and one per dose of the
// schedule, each with its status for the child's present age, in age order.
import type { Session, Vaccination, VaccineScheduleDose } from '../data';
import { ageInMonths } from './ageInMonths';
import { referenceInstant } from './ageMoments';
import { CHECKUP_AGES } from './checkupAges';
import { matchCheckupVisit, type AgedVisit } from './matchCheckupVisit';
import { vaccinationStatus, type VaccinationStatus } from './vaccinationStatus';

export type TimelineKind = 'checkup' | 'vaccine';

export interface TimelineEvent {
  ageMonths: number;
  kind: TimelineKind;
  /** "checkup-" and the age, or "vaccine-" and the schedule row's id. */
  key: string;
  status: VaccinationStatus;
  /** When done: the matched visit's time or the administration date, as stored. */
  dateIso?: string;
  vaccineName?: string;
  doseNumber?: number;
}

export type TimelineVisit = Pick<Session, 'status' | 'startedAt' | 'endedAt'>;

/** The visits that took place, each aged by its end, else its start, in the given order. A time
 *  that cannot be read would age the visit at 0 months, so such a visit is left out. */
function agedVisits(dateOfBirth: string, visits: readonly TimelineVisit[]): AgedVisit[] {
  const aged: AgedVisit[] = [];
  for (const visit of visits) {
    if (visit.status === 'cancelled') continue;
    const dateIso = visit.endedAt || visit.startedAt;
    if (!dateIso || referenceInstant(dateIso) === null) continue;
    aged.push({ ageMonths: ageInMonths(dateOfBirth, dateIso), dateIso });
  }
  return aged;
}

export function buildTimelineEvents(
  dateOfBirth: string,
  visits: readonly TimelineVisit[],
  vaccinations: readonly Vaccination[],
  schedule: readonly VaccineScheduleDose[],
): TimelineEvent[] {
  const presentAge = ageInMonths(dateOfBirth);
  const aged = agedVisits(dateOfBirth, visits);
  const checkups = CHECKUP_AGES.map((age): TimelineEvent => {
    const match = matchCheckupVisit(age, aged);
    return {
      ageMonths: age,
      kind: 'checkup',
      key: `checkup-${age}`,
      status: vaccinationStatus(age, presentAge, match !== null),
      ...(match !== null && { dateIso: match }),
    };
  });
  // The vaccinations come earliest first, so a dose recorded twice shows its first date.
  const doses = schedule.map((row): TimelineEvent => {
    const given = vaccinations.find((v) => v.vaccineKey === row.vaccineName && v.doseNumber === row.doseNumber);
    return {
      ageMonths: row.dueMonths,
      kind: 'vaccine',
      key: `vaccine-${row.id}`,
      status: vaccinationStatus(row.dueMonths, presentAge, given !== undefined),
      ...(given !== undefined && { dateIso: given.administeredAt }),
      vaccineName: row.vaccineName,
      doseNumber: row.doseNumber,
    };
  });
  // A stable sort: checkups, listed first, stay before doses of the same age.
  return [...checkups, ...doses].sort((a, b) => a.ageMonths - b.ageMonths);
}
