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
  /** Rows matching the search, as last counted. */
  total: number;
  /** The rows shown are of a search whose count has not answered yet: `total` is not theirs. */
  counting: boolean;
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

/** A paged list searched as the user types. A search (the first load too) asks for its first page
 *  and then its count, together; the page is drawn as soon as it answers and the count once it
 *  does, since counting every match takes longer than one page as the list grows (the SQL
 *  service answers a window's statements in the order asked, so the page comes first). A page
 *  step asks for the page alone: the search, and so its count, is the same. Only the latest load
 *  is kept: one overtaken by a newer one (a slow search answered after the next) is dropped, so
 *  the last typed search wins. */
export function usePagedSearch<Row>(source: PagedSearchSource<Row>): PagedSearch<Row> {
  const [rows, setRows] = useState<Row[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(0);
  const [counting, setCounting] = useState(true);
  const [loading, setLoading] = useState(true);
  const [searching, setSearching] = useState(false);
  const [search, setSearch] = useState('');
  const latest = useRef(0);
  /** The search whose count is shown, or asked for; null when none is. */
  const countedSearch = useRef<string | null>(null);
  const searchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  const load = useCallback(
    async (pageIndex: number, text: string, fromSearch: boolean, withCount: boolean) => {
      const id = ++latest.current;
      const showBusy = () => {
        if (fromSearch) setSearching(true);
        else setLoading(true);
      };
      // Drawn at once, not in a later task: the rows are what the user waits for.
      const settle = (changes: () => void) => {
        if (id !== latest.current) return false;
        flushSync(changes);
        return true;
      };
      if (!source.busyInOwnTask) showBusy();
      const pageAnswer = source.page(pageIndex, source.pageSize, text);
      const countAnswer = withCount ? source.count(text) : null;
      if (countAnswer) countedSearch.current = text;
      // A failed page makes the count's answer unwanted; its failure is told once, with the page's.
      countAnswer?.catch(() => undefined);
      const busy = source.busyInOwnTask
        ? setTimeout(() => {
            if (id === latest.current) showBusy();
          }, 0)
        : undefined;
      try {
        const pageRows = await pageAnswer;
        clearTimeout(busy);
        const drawn = settle(() => {
          setRows(pageRows);
          setPage(pageIndex);
          setLoading(false);
          setCounting(countAnswer !== null);
          if (!countAnswer && !source.busyInOwnTask) setSearching(false);
        });
        if (!drawn) return;
        if (countAnswer) {
          const count = await countAnswer;
          const counted = settle(() => {
            setTotal(count);
            setCounting(false);
            if (!source.busyInOwnTask) setSearching(false);
          });
          if (!counted) return;
        }
        if (source.busyInOwnTask) {
          setTimeout(() => {
            if (id === latest.current) setSearching(false);
          }, 0);
        }
      } catch (error) {
        clearTimeout(busy);
        if (id !== latest.current) return;
        source.onError(error);
        if (countAnswer) countedSearch.current = null;
        setLoading(false);
        setSearching(false);
        setCounting(false);
      }
    },
    [source],
  );

  useEffect(() => {
    void load(0, '', false, true);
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
      searchTimer.current = setTimeout(() => void load(0, text, true, true), source.searchPauseMs);
    },
    [load, source],
  );

  // A step keeps the count of its search; one taken before a typed text's pause is over goes to
  // that text, and counts it.
  const step = useCallback((toPage: number) => void load(toPage, search, false, search !== countedSearch.current), [load, search]);

  const pageCount = Math.max(1, Math.ceil(total / source.pageSize));

  return { rows, total, counting, page, pageCount, loading, searching, search, changeSearch, step };
}
