// A patient's growth measurements, read once per patient: the previous patient's list stays
// while the next one loads, and an answer for a patient no longer shown is dropped.
import { useEffect, useState } from 'react';
import { getPatientGrowthMeasurements, type GrowthMeasurement } from '../data';

/** Null until the first list has arrived (and after a failed read, which is only logged). */
export function useGrowthMeasurements(patientId: number): GrowthMeasurement[] | null {
  const [list, setList] = useState<GrowthMeasurement[] | null>(null);
  useEffect(() => {
    let current = true;
    getPatientGrowthMeasurements(patientId).then(
      (found) => {
        if (current) setList(found);
      },
      (error: unknown) => console.error('[growth-chart] could not load the measurements:', error),
    );
    return () => {
      current = false;
    };
  }, [patientId]);
  return list;
}
