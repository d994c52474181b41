import { addGuardian, deleteGuardian, updateGuardian, type GuardianInput } from '../data';
import type { GuardianDraft } from './guardianDrafts';

/** A draft of the editor, carrying the id of the stored guardian it shows, if any. */
export type StoredGuardianDraft = GuardianDraft & { id?: number };

const orNull = (text: string) => (text === '' ? null : text);

/**
 * Stores a patient's guardian drafts, one call at a time: first every stored guardian (of
 * `storedIds`) that no draft carries any more is deleted; then, in list order, a draft whose name
 * is blank is skipped (its stored guardian, if it has one, deleted), and any other is written with
 * its trimmed name, empty texts as null and the next position from 0, updating the guardian it
 * carries or adding a new one. `onAdded` gets each new guardian's id as soon as it is stored, so
 * that a failure further on still leaves the caller knowing what was written.
 */
export async function saveGuardianDrafts(
  patientId: number,
  drafts: readonly StoredGuardianDraft[],
  storedIds: readonly number[],
  onAdded: (draft: StoredGuardianDraft, id: number) => void = () => undefined,
): Promise<void> {
  const carried = new Set(drafts.map((draft) => draft.id).filter((id) => id !== undefined));
  for (const id of storedIds) {
    if (!carried.has(id)) await deleteGuardian(id);
  }
  let sortOrder = 0;
  for (const draft of drafts) {
    const name = draft.name.trim();
    if (name === '') {
      if (draft.id !== undefined) await deleteGuardian(draft.id);
      continue;
    }
    const guardian: GuardianInput = {
      name,
      relationship: orNull(draft.relationship),
      phone: orNull(draft.phone),
      email: orNull(draft.email),
      address: orNull(draft.address),
      notes: orNull(draft.notes),
      isPrimary: draft.isPrimary,
      sortOrder,
    };
    sortOrder += 1;
    if (draft.id !== undefined) await updateGuardian(draft.id, guardian);
    else onAdded(draft, await addGuardian(patientId, guardian));
  }
}
