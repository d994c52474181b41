import type { GuardianChanges, GuardianInput } from '../data';
import type { GuardianDraft } from './guardianDrafts';

/** A draft of the editor, carrying the id of the stored guardian it shows, if any. */
export type StoredGuardianDraft = GuardianDraft & { id?: number };

const orNull = (text: string) => (text === '' ? null : text);

/**
 * What saving the drafts changes in a patient's guardians: every stored guardian (of `storedIds`)
 * that no draft carries any more is removed, and so is one whose draft's name is blank; every
 * other draft is written, in list order, with its trimmed name, empty texts as null and the next
 * position from 0, updating the guardian it carries or adding a new one.
 */
export function guardianChanges(
  drafts: readonly StoredGuardianDraft[],
  storedIds: readonly number[],
): GuardianChanges {
  const carried = new Set(drafts.map((draft) => draft.id).filter((id) => id !== undefined));
  const removed = storedIds.filter((id) => !carried.has(id));
  const written: Array<{ id?: number; guardian: GuardianInput }> = [];
  for (const draft of drafts) {
    const name = draft.name.trim();
    if (name === '') {
      if (draft.id !== undefined) removed.push(draft.id);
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
      sortOrder: written.length,
    };
    written.push(draft.id === undefined ? { guardian } : { id: draft.id, guardian });
  }
  return { removed, written };
}
