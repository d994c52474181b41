// The guardian a document names: the primary one, else the first of the list, else none.
import type { Guardian } from '../data';

export function chosenGuardian<T extends Pick<Guardian, 'isPrimary'>>(guardians: readonly T[]): T | undefined {
  return guardians.find((guardian) => guardian.isPrimary) ?? guardians[0];
}
