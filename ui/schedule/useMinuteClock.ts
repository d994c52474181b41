import { useEffect, useState } from 'react';

/** The present moment, taken at first display and again every 60 seconds (not aligned to the
 *  minute); the timer stops on removal. */
export function useMinuteClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}
