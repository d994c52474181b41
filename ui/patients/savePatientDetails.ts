// The personal-information editor's values and its save: the patient's twelve fields as stored,
// the guardians as drafts carrying their ids, and the writes in their order.
import { updatePatient, type Guardian, type Patient, type PatientInput } from '../data';
import { saveGuardianDrafts, type StoredGuardianDraft } from './saveGuardianDrafts';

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
 * Writes the whole form, unchecked, then the guardians through the shared routine: the loaded
 * guardians that no draft carries are deleted, then the drafts are written in order. `onAdded`
 * gets the position of each draft stored as a new guardian, with its id, as soon as it is
 * stored: a save tried again after a failure then updates that guardian instead of adding it
 * a second time.
 */
export async function savePatientDetails(
  patientId: number,
  form: PatientDetailsForm,
  drafts: readonly StoredGuardianDraft[],
  loaded: readonly Guardian[],
  onAdded: (index: number, id: number) => void,
): Promise<void> {
  await updatePatient(patientId, form);
  await saveGuardianDrafts(
    patientId,
    drafts,
    loaded.map((guardian) => guardian.id),
    (draft, id) => onAdded(drafts.indexOf(draft), id),
  );
}
