// What the dose checklist of the pediatric visit form is built from: the doses already recorded
// for the patient and the practice's schedule, read together when the patient changes.
import { useEffect, useState } from 'react';
import { getPatientVaccinations, getVaccineSchedule, type VaccineScheduleDose } from '../data';
import { vaccineDoseKey } from './vaccineDoseKey';

export interface PediatricChecklist {
  /** The dose keys of the patient's recorded vaccinations. */
  recorded: ReadonlySet<string>;
  schedule: readonly VaccineScheduleDose[];
}

/** Null without a patient, until both answers are in, and after either failed. An answer for a
 *  patient no longer shown, or after the form closed, is dropped. */
export function usePediatricChecklist(patientId: number | undefined): PediatricChecklist | null {
  const [checklist, setChecklist] = useState<PediatricChecklist | null>(null);
  useEffect(() => {
    setChecklist(null);
    if (patientId === undefined) return;
    let current = true;
    Promise.all([getPatientVaccinations(patientId), getVaccineSchedule()])
      .then(([vaccinations, schedule]) => {
        if (!current) return;
        setChecklist({ recorded: new Set(vaccinations.map((v) => vaccineDoseKey(v.vaccineKey, v.doseNumber))), schedule });
      })
      .catch((error: unknown) => console.error('[pediatric] the vaccinations or the schedule could not be read:', error));
    return () => {
      current = false;
    };
  }, [patientId]);
  return checklist;
}
