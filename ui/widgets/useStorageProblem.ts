import { useSyncExternalStore } from 'react';
import { currentStorageProblem, onStorageProblemChange, type StorageProblem } from '../data';

/** The cause that stops this window's writes just now, or null; the component draws again when
 *  it changes. */
export function useStorageProblem(): StorageProblem | null {
  return useSyncExternalStore(onStorageProblemChange, currentStorageProblem);
}
