// A patient's growth measurements, read once per patient: the previous patient's list stays
// while the next one loads, and an answer for a patient no longer shown is dropped. A caller that
// reads the list itself passes it (null while it is read), and nothing is read here.
import { useEffect, useState } from 'react';
import { getPatientGrowthMeasurements, type GrowthMeasurement } from '../data';

/** Null until the first list has arrived (and after a failed read, which is only logged). */
export function useGrowthMeasurements(patientId: number, given?: GrowthMeasurement[] | null): GrowthMeasurement[] | null {
  const [list, setList] = useState<GrowthMeasurement[] | null>(null);
  const readHere = given === undefined;
  useEffect(() => {
    if (!readHere) return;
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
  }, [patientId, readHere]);
  return readHere ? list : given;
}
