// The visits of the range the calendar shows. The range is remembered for the reloads after a
// booking or a cancellation; an answer for a range no longer shown is dropped.
import { useCallback, useRef, useState } from 'react';
import { getScheduledSessions, type Session } from '../data';
import { rangeBounds } from '../visitTimes/timeSlots';

export function useRangeVisits() {
  const [visits, setVisits] = useState<Session[]>([]);
  const range = useRef({ start: new Date(), days: 7 });
  const generation = useRef(0);

  /** Reads the remembered range again; rejects when the read failed. */
  const reload = useCallback(async () => {
    const mine = ++generation.current;
    const { start, days } = range.current;
    const list = await getScheduledSessions(...rangeBounds(start, days));
    if (mine === generation.current) setVisits(list);
  }, []);

  /** Reads a new range; resolves once its visits are set (or the read failed or was overtaken). */
  const showRange = useCallback(
    (start: Date, days: number): Promise<void> => {
      range.current = { start, days };
      return reload().catch((error: unknown) => console.warn('[schedule] visits could not be read:', error));
    },
    [reload],
  );

  return { visits, showRange, reload };
}
