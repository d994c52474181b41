// Storing a registration: the patient with its guardians, in one write that stores all of it or
// nothing, so that a failed attempt leaves nothing behind and the next one registers anew.
import { nextPlaceholderPersonalNumber, registerPatientWithGuardians } from '../data';
import type { PatientFormValues } from './patientFormValues';
import { guardianChanges, type StoredGuardianDraft } from './saveGuardianDrafts';

export type RegistrationOutcome =
  | { ok: true; patientId: number; values: PatientFormValues }
  | { ok: false; failure: 'duplicate' }
  | { ok: false; failure: 'error'; error: unknown };

function isDuplicateNumber(error: unknown): boolean {
  return (error instanceof Error ? error.message : String(error)).includes('UNIQUE');
}

/**
 * Stores the values and the drafts. A taken personal number is the duplicate failure, except in
 * no-ID mode, where one more attempt is made with a fresh placeholder number.
 */
export async function storeRegistration(
  values: PatientFormValues,
  drafts: readonly StoredGuardianDraft[],
  noId: boolean,
): Promise<RegistrationOutcome> {
  const attempt = async (patient: PatientFormValues): Promise<RegistrationOutcome> => {
    const { patientId } = await registerPatientWithGuardians(patient, guardianChanges(drafts, []));
    return { ok: true, patientId, values: patient };
  };

  try {
    return await attempt(values);
  } catch (error) {
    if (!isDuplicateNumber(error)) return { ok: false, failure: 'error', error };
    if (!noId) return { ok: false, failure: 'duplicate' };
  }
  try {
    // Another registration took the placeholder meanwhile: take the next one.
    return await attempt({ ...values, personalNumber: await nextPlaceholderPersonalNumber() });
  } catch (error) {
    return { ok: false, failure: 'error', error };
  }
}
