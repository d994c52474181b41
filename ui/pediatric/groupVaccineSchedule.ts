// The vaccine schedule told by vaccine: one group per vaccine name, its doses in dose order.
import type { VaccineScheduleDose } from '../data';

export interface VaccineScheduleGroup {
  vaccineName: string;
  doses: VaccineScheduleDose[];
}

/** Groups in the order their names first appear (names compared as exact texts); within a group
 *  the doses ascending by number, equal numbers in their given order. */
export function groupVaccineSchedule(doses: readonly VaccineScheduleDose[]): VaccineScheduleGroup[] {
  const groups = new Map<string, VaccineScheduleDose[]>();
  for (const dose of doses) {
    const group = groups.get(dose.vaccineName);
    if (group) group.push(dose);
    else groups.set(dose.vaccineName, [dose]);
  }
  return [...groups].map(([vaccineName, list]) => ({
    vaccineName,
    doses: [...list].sort((a, b) => a.doseNumber - b.doseNumber),
  }));
}
