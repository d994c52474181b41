import { useEffect, useState } from 'react';
import { cachedModuleState, isModuleEnabled, subscribeToModules } from './modules';

/** Follows one module's state: the cached value (or off) at first, then the stored one, and the
 *  new one after every write in this window. */
export function useModuleEnabled(id: string): boolean {
  const [enabled, setEnabled] = useState(() => cachedModuleState(id) ?? false);

  useEffect(() => {
    let subscribed = true;
    const refresh = () => {
      isModuleEnabled(id).then(
        (value) => {
          if (subscribed) setEnabled(value);
        },
        (error: unknown) => {
          console.error('[modules] could not read module state', id, error);
        },
      );
    };
    refresh();
    const unsubscribe = subscribeToModules(refresh);
    return () => {
      subscribed = false;
      unsubscribe();
    };
  }, [id]);

  return enabled;
}
