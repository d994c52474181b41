import { useEffect, useRef } from 'react';
import { listen } from '../host';

/**
 * Listens for a host event while the component is mounted. Registering is asynchronous: when the
 * component goes away before it has completed, the listener is removed as soon as it exists.
 */
export function useHostEvent<T = unknown>(event: string, handler: (payload: T) => void): void {
  const latest = useRef(handler);
  latest.current = handler;

  useEffect(() => {
    let disposed = false;
    let stop: (() => void) | undefined;
    listen<T>(event, (payload) => latest.current(payload)).then(
      (unlisten) => {
        if (disposed) unlisten();
        else stop = unlisten;
      },
      (error: unknown) => {
        console.error('[shell] could not listen for', event, error);
      },
    );
    return () => {
      disposed = true;
      stop?.();
    };
  }, [event]);
}
