// What the timeline loads itself: the patient's recorded vaccinations and the schedule, read
// together on opening and on each change of patient.
import { useEffect, useState } from 'react';
import { getPatientVaccinations, getVaccineSchedule, type Vaccination, type VaccineScheduleDose } from '../data';

export interface TimelineData {
  vaccinations: Vaccination[] | null;
  schedule: VaccineScheduleDose[] | null;
}

/** A change of patient forgets the vaccinations (the schedule held is kept) until both answers
 *  for the new patient are in; an answer for a patient left, or after closing, is dropped. A
 *  failed read leaves its part unloaded. */
export function useTimelineData(patientId: number): TimelineData {
  const [data, setData] = useState<TimelineData>({ vaccinations: null, schedule: null });
  useEffect(() => {
    let current = true;
    setData((held) => ({ ...held, vaccinations: null }));
    Promise.all([getPatientVaccinations(patientId), getVaccineSchedule()])
      .then(([vaccinations, schedule]) => {
        if (current) setData({ vaccinations, schedule });
      })
      .catch((error: unknown) => console.error('[pediatric] the timeline could not be read:', error));
    return () => {
      current = false;
    };
  }, [patientId]);
  return data;
}
