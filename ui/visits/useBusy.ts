// A busy flag for an action that must not run twice at once (an invoice, a print, a finish).
import { useRef, useState } from 'react';

/** Runs `work` unless the flag is up; raises the flag (and its shown copy) meanwhile. A ref
 *  rather than the shown state decides, so a second click before the next redraw is ignored. */
export function useBusy<T>(idle: T) {
  const [shown, setShown] = useState<T>(idle);
  const current = useRef<T>(idle);
  const run = async (value: T, work: () => Promise<void>): Promise<void> => {
    if (current.current !== idle) return;
    current.current = value;
    setShown(value);
    try {
      await work();
    } finally {
      current.current = idle;
      setShown(idle);
    }
  };
  return [shown, run] as const;
}
