// The guardians editor's list operations. Each builds a new list from the one given and keeps
// every field of an entry it does not change, also fields the owner put there (a stored
// guardian's `id`). At most one entry is primary, and once one is, one stays.

export const GUARDIAN_RELATIONSHIPS = ['mother', 'father', 'guardian', 'grandparent', 'other'] as const;

export type GuardianRelationship = (typeof GUARDIAN_RELATIONSHIPS)[number];

export interface GuardianDraft {
  name: string;
  /** "" (none chosen) or one of GUARDIAN_RELATIONSHIPS. */
  relationship: string;
  phone: string;
  email: string;
  address: string;
  notes: string;
  isPrimary: boolean;
}

export type GuardianTextField = Exclude<keyof GuardianDraft, 'isPrimary'>;

export const EMPTY_GUARDIAN: Readonly<GuardianDraft> = {
  name: '',
  relationship: '',
  phone: '',
  email: '',
  address: '',
  notes: '',
  isPrimary: false,
};

/** Appends an empty entry, primary when it is the first. */
export function withNewGuardian<T extends GuardianDraft>(list: readonly T[]): T[] {
  return [...list, { ...EMPTY_GUARDIAN, isPrimary: list.length === 0 } as T];
}

/** A guardian's phone keeps digits, "+", "-" and white space. */
export function guardianPhoneText(text: string): string {
  return text.replace(/[^\d+\-\s]/g, '');
}

export function withGuardianField<T extends GuardianDraft>(list: readonly T[], index: number, field: GuardianTextField, text: string): T[] {
  const value = field === 'phone' ? guardianPhoneText(text) : text;
  return list.map((entry, i) => (i === index ? { ...entry, [field]: value } : entry));
}

/** Makes the entry the only primary one, whatever it was before. */
export function withPrimaryGuardian<T extends GuardianDraft>(list: readonly T[], index: number): T[] {
  return list.map((entry, i) => ({ ...entry, isPrimary: i === index }));
}

/** Drops the entry; when it was the primary one and no other is, the first remaining takes over. */
export function withoutGuardian<T extends GuardianDraft>(list: readonly T[], index: number): T[] {
  const rest = list.filter((_, i) => i !== index);
  if (list[index]?.isPrimary && rest.length > 0 && !rest.some((entry) => entry.isPrimary)) {
    return rest.map((entry, i) => (i === 0 ? { ...entry, isPrimary: true } : entry));
  }
  return rest;
}
