// The schedule's list of upcoming visits, read in pages of 20 with the count read again with
// every first page. A first page replaces the list; a page that a later first page overtook is
// dropped rather than appended to the new list.
import { useCallback, useRef, useState } from 'react';
import { getUpcomingSessions, getUpcomingSessionsCount, type Session } from '../data';

export const UPCOMING_PAGE_SIZE = 20;

export function useUpcomingVisits() {
  const [upcoming, setUpcoming] = useState<Session[]>([]);
  const [total, setTotal] = useState(0);
  const [loading, setLoading] = useState(false);
  const nextOffset = useRef(0);
  const generation = useRef(0);

  /** Loads the page at the offset (0 replaces the list); rejects when a read failed. */
  const load = useCallback(async (offset: number) => {
    if (offset === 0) generation.current += 1;
    const mine = generation.current;
    setLoading(true);
    try {
      const [page, count] = await Promise.all([
        getUpcomingSessions(offset, UPCOMING_PAGE_SIZE),
        offset === 0 ? getUpcomingSessionsCount() : null,
      ]);
      if (mine !== generation.current) return;
      setUpcoming((shown) => (offset === 0 ? page : [...shown, ...page]));
      if (count !== null) setTotal(count);
      nextOffset.current = offset + page.length;
    } finally {
      if (mine === generation.current) setLoading(false);
    }
  }, []);

  const reload = useCallback(() => load(0), [load]);
  const loadMore = useCallback(() => {
    load(nextOffset.current).catch((error: unknown) => console.warn('[schedule] upcoming visits could not be read:', error));
  }, [load]);

  return { upcoming, total, loading, reload, loadMore };
}
