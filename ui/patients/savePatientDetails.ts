// The personal-information editor's values and its save: the patient's twelve fields as stored,
// the guardians as drafts carrying their ids, and the writes in their order.
import { updatePatientWithGuardians, type Guardian, type Patient, type PatientInput } from '../data';
import { guardianChanges, type StoredGuardianDraft } from './saveGuardianDrafts';

/** The twelve fields, each as stored (null where the patient has none) until the user edits it. */
export type PatientDetailsForm = { [K in keyof PatientInput]-?: string | null };

export function formFromPatient(patient: Patient): PatientDetailsForm {
  return {
    firstName: patient.firstName,
    lastName: patient.lastName,
    personalNumber: patient.personalNumber,
    dateOfBirth: patient.dateOfBirth,
    gender: patient.gender,
    email: patient.email,
    phone: patient.phone,
    city: patient.city,
    bloodType: patient.bloodType,
    allergies: patient.allergies,
    medicalHistory: patient.medicalHistory,
    parentName: patient.parentName,
  };
}

export function draftsFromGuardians(guardians: readonly Guardian[]): StoredGuardianDraft[] {
  return guardians.map((guardian) => ({
    id: guardian.id,
    name: guardian.name,
    relationship: guardian.relationship ?? '',
    phone: guardian.phone ?? '',
    email: guardian.email ?? '',
    address: guardian.address ?? '',
    notes: guardian.notes ?? '',
    isPrimary: guardian.isPrimary,
  }));
}

/**
 * Writes the whole form, unchecked, with the guardians, in one write that stores all of it or
 * nothing: the loaded guardians that no draft carries are deleted, then the drafts are written in
 * order. A failed save stores nothing, so the next one writes the drafts as they are.
 */
export async function savePatientDetails(
  patientId: number,
  form: PatientDetailsForm,
  drafts: readonly StoredGuardianDraft[],
  loaded: readonly Guardian[],
): Promise<void> {
  const changes = guardianChanges(
    drafts,
    loaded.map((guardian) => guardian.id),
  );
  await updatePatientWithGuardians(patientId, form, changes);
}
