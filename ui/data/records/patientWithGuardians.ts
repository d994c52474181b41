// A patient and its guardians written by one save: the registration form's and the record's
// editor. The public surface runs each as one action, so the patient, its event and its guardians
// are stored together or not at all.
import { applyGuardianChanges, type GuardianChanges } from './guardians';
import { addPatient, updatePatient, type PatientChanges, type PatientInput } from './patients';

export interface RegisteredPatient {
  patientId: number;
  /** The ids of the written guardians, in the order of the changes. */
  guardianIds: number[];
}

export async function registerPatientWithGuardians(
  input: PatientInput,
  guardians: GuardianChanges,
): Promise<RegisteredPatient> {
  const patientId = await addPatient(input);
  return { patientId, guardianIds: await applyGuardianChanges(patientId, guardians) };
}

/** Writes the patient's changes, then its guardians'; answers the written guardians' ids. */
export async function updatePatientWithGuardians(
  patientId: number,
  changes: PatientChanges,
  guardians: GuardianChanges,
): Promise<number[]> {
  await updatePatient(patientId, changes);
  return applyGuardianChanges(patientId, guardians);
}
