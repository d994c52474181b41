// A guardian as the pediatric report names them under the child's age: the name, the
// relationship in brackets and the phone after a middle dot, each left out when empty.
import type { Guardian } from '../data';
import { i18n } from '../i18n';

/** The guardian's line; empty when name, relationship and phone are all empty. */
export function guardianLine(guardian: Pick<Guardian, 'name' | 'relationship' | 'phone'>): string {
  const parts: string[] = [];
  if (guardian.name) parts.push(guardian.name);
  if (guardian.relationship) parts.push(`(${i18n.t(`guardian.relationship.${guardian.relationship}`)})`);
  if (guardian.phone) parts.push(`· ${guardian.phone}`);
  return parts.join(' ');
}
