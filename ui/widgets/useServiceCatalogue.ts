import { useEffect, useState } from 'react';
import { getServices, type Service } from '../data';

/**
 * The practice's service catalogue for a dialog that offers it, read anew at every opening, so
 * that an entry added or taken out in the settings since the screen was shown is offered as it
 * now is. Null while the opening's read runs (or when it failed: the cause goes to the console
 * under `logArea`); an answer arriving after the dialog closed is dropped. The last list stays
 * while the dialog closes, so that it fades out as it was.
 */
export function useServiceCatalogue(open: boolean, logArea: string): Service[] | null {
  const [services, setServices] = useState<Service[] | null>(null);
  useEffect(() => {
    if (!open) return undefined;
    let current = true;
    setServices(null);
    getServices().then(
      (list) => {
        if (current) setServices(list);
      },
      (error: unknown) => console.error(`[${logArea}] the service catalogue could not be read:`, error),
    );
    return () => {
      current = false;
    };
  }, [open, logArea]);
  return services;
}
