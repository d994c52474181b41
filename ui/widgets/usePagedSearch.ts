import { useCallback, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';

/** What a paged, searchable list reads and how it behaves; each list keeps one as a module
 *  constant, so the hook's callbacks stay the same from render to render. */
export interface PagedSearchSource<Row> {
  /** The rows matching the search, all pages together. */
  count: (search: string) => Promise<number>;
  /** One page of the rows matching the search (0-based). */
  page: (page: number, pageSize: number, search: string) => Promise<Row[]>;
  pageSize: number;
  /** The search runs once typing has paused this long. */
  searchPauseMs: number;
  /** When true, the busy state is drawn in the task after the call, once both requests have left
   *  the page (drawn at once, it would hold them back by the time it takes to take the rows
   *  down), and the search box's spinner gives way in the task after the rows, so that the frame
   *  of the rows does not draw the box as well. When false, both are drawn with the call and with
   *  the rows. */
  busyInOwnTask: boolean;
  /** Tells of a failed load; what was shown stays. */
  onError: (error: unknown) => void;
}

export interface PagedSearch<Row> {
  rows: Row[];
  /** Rows matching the search of the last completed load. */
  total: number;
  /** 0-based. */
  page: number;
  /** At least 1, so that an empty list still reads "Page 1 of 1". */
  pageCount: number;
  /** The first load or a page step runs: the screen shows its loading state. */
  loading: boolean;
  /** A search load runs: only the search box's icon turns. */
  searching: boolean;
  /** The text in the search box. */
  search: string;
  /** Takes a typed text; the search from the first page follows once typing has paused. */
  changeSearch: (text: string) => void;
  /** Loads another page of the current search. */
  step: (toPage: number) => void;
}

/** A paged list searched as the user types: the count and one page, asked for together. Only the
 *  latest load is kept: one overtaken by a newer one (a slow search answered after the next) is
 *  dropped, so the last typed search wins. */
export function usePagedSearch<Row>(source: PagedSearchSource<Row>): PagedSearch<Row> {
  const [rows, setRows] = useState<Row[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(0);
  const [loading, setLoading] = useState(true);
  const [searching, setSearching] = useState(false);
  const [search, setSearch] = useState('');
  const latest = useRef(0);
  const searchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const load = useCallback(
    async (pageIndex: number, text: string, fromSearch: boolean) => {
      const id = ++latest.current;
      const showBusy = () => {
        if (fromSearch) setSearching(true);
        else setLoading(true);
      };
      if (!source.busyInOwnTask) showBusy();
      const answers = Promise.all([source.count(text), source.page(pageIndex, source.pageSize, text)]);
      const busy = source.busyInOwnTask
        ? setTimeout(() => {
            if (id === latest.current) showBusy();
          }, 0)
        : undefined;
      try {
        const [count, pageRows] = await answers;
        clearTimeout(busy);
        if (id !== latest.current) return;
        // Drawn at once, not in a later task: the rows are what the user waits for.
        flushSync(() => {
          setTotal(count);
          setRows(pageRows);
          setPage(pageIndex);
          setLoading(false);
          if (!source.busyInOwnTask) setSearching(false);
        });
        if (source.busyInOwnTask) {
          setTimeout(() => {
            if (id === latest.current) setSearching(false);
          }, 0);
        }
      } catch (error) {
        clearTimeout(busy);
        if (id !== latest.current) return;
        source.onError(error);
        setLoading(false);
        setSearching(false);
      }
    },
    [source],
  );

  useEffect(() => {
    void load(0, '', false);
    // Whatever is still on its way when the screen goes is dropped, and a pending search with it.
    return () => {
      latest.current += 1;
      clearTimeout(searchTimer.current);
    };
  }, [load]);

  const changeSearch = useCallback(
    (text: string) => {
      setSearch(text);
      clearTimeout(searchTimer.current);
      searchTimer.current = setTimeout(() => void load(0, text, true), source.searchPauseMs);
    },
    [load, source],
  );

  const step = useCallback((toPage: number) => void load(toPage, search, false), [load, search]);

  const pageCount = Math.max(1, Math.ceil(total / source.pageSize));

  return { rows, total, page, pageCount, loading, searching, search, changeSearch, step };
}
