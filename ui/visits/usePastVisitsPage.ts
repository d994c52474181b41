import { useCallback, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { getSessionsCount, getSessionsPage, type Session } from '../data';

export const PAST_VISITS_PAGE_SIZE = 20;

export interface PastVisitsPage {
  rows: Session[];
  /** Ended visits matching the search of the last completed load. */
  total: number;
  /** 0-based. */
  page: number;
  /** The first load or a page step runs: the list gives way to the loading text. */
  loading: boolean;
  /** A search load runs: only the search box's icon turns. */
  searching: boolean;
  load: (page: number, search: string, fromSearch: boolean) => Promise<void>;
}

/** The past-visits list's loads: the count and one page, asked for together. A failed load keeps
 *  what was shown. Only the latest load is kept: one overtaken by a newer one is dropped, so a
 *  slow answer never replaces the rows of the search typed after it. */
export function usePastVisitsPage(): PastVisitsPage {
  const [rows, setRows] = useState<Session[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(0);
  const [loading, setLoading] = useState(true);
  const [searching, setSearching] = useState(false);
  const latest = useRef(0);

  const load = useCallback(async (pageIndex: number, search: string, fromSearch: boolean) => {
    const id = ++latest.current;
    const answers = Promise.all([getSessionsCount(search), getSessionsPage(pageIndex, PAST_VISITS_PAGE_SIZE, search)]);
    // The busy state is drawn in the next task, once both requests have left the page: drawn at
    // once, it would hold them back by the time it takes to take the rows down.
    const busy = setTimeout(() => {
      if (id !== latest.current) return;
      if (fromSearch) setSearching(true);
      else setLoading(true);
    }, 0);
    try {
      const [count, pageRows] = await answers;
      clearTimeout(busy);
      if (id !== latest.current) return;
      // Drawn at once, not in a later task: the rows are what the user waits for. The search box's
      // spinner gives way to the magnifier in the next task, so the frame of the rows does not
      // draw the box again as well.
      flushSync(() => {
        setTotal(count);
        setRows(pageRows);
        setPage(pageIndex);
        setLoading(false);
      });
      setTimeout(() => {
        if (id === latest.current) setSearching(false);
      }, 0);
    } catch (error) {
      clearTimeout(busy);
      if (id !== latest.current) return;
      console.error('Failed to load sessions:', error);
      setLoading(false);
      setSearching(false);
    }
  }, []);

  useEffect(() => {
    void load(0, '', false);
    // Whatever is still on its way when the screen goes is dropped.
    return () => {
      latest.current += 1;
    };
  }, [load]);

  return { rows, total, page, loading, searching, load };
}
