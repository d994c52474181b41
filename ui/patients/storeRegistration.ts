// Storing a registration: the patient, then its guardians. Patient and guardians are separate
// writes, so a guardian can fail after the patient was stored. The form then keeps what was
// written (`StoredSoFar`), and its next submission updates that patient and reconciles its
// guardians instead of registering the person a second time.
import { addPatient, nextPlaceholderPersonalNumber, updatePatient } from '../data';
import type { PatientFormValues } from './patientFormValues';
import { saveGuardianDrafts, type StoredGuardianDraft } from './saveGuardianDrafts';

export interface StoredSoFar {
  /** The patient stored by an earlier attempt of this form, or null. */
  patientId: number | null;
  /** The personal number it was stored with. */
  personalNumber: string;
  /** The guardians stored for it so far. */
  guardianIds: number[];
}

export const NOTHING_STORED: Readonly<StoredSoFar> = { patientId: null, personalNumber: '', guardianIds: [] };

export type RegistrationOutcome =
  | { ok: true; patientId: number; values: PatientFormValues }
  | { ok: false; failure: 'duplicate' }
  | { ok: false; failure: 'error'; error: unknown };

function isDuplicateNumber(error: unknown): boolean {
  return (error instanceof Error ? error.message : String(error)).includes('UNIQUE');
}

/**
 * Stores the values and the drafts. `stored` is updated as writes succeed; `onGuardianAdded`
 * receives each new guardian's id with its draft. A taken personal number is the duplicate
 * failure, except in no-ID mode, where one more attempt is made with a fresh placeholder number.
 */
export async function storeRegistration(
  values: PatientFormValues,
  drafts: readonly StoredGuardianDraft[],
  noId: boolean,
  stored: StoredSoFar,
  onGuardianAdded: (draft: StoredGuardianDraft, id: number) => void,
): Promise<RegistrationOutcome> {
  const attempt = async (patient: PatientFormValues): Promise<RegistrationOutcome> => {
    if (stored.patientId === null) {
      stored.patientId = await addPatient(patient);
    } else {
      await updatePatient(stored.patientId, patient);
    }
    stored.personalNumber = patient.personalNumber;
    const patientId = stored.patientId;
    await saveGuardianDrafts(patientId, drafts, stored.guardianIds, (draft, id) => {
      stored.guardianIds.push(id);
      onGuardianAdded(draft, id);
    });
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
