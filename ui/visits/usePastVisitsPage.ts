import { getSessionsCount, getSessionsPage, type Session } from '../data';
import { usePagedSearch, type PagedSearch, type PagedSearchSource } from '../widgets/usePagedSearch';

export const PAST_VISITS_PAGE_SIZE = 20;
/** The search runs once typing has paused this long. */
export const PAST_VISITS_SEARCH_PAUSE_MS = 200;

const PAST_VISIT_PAGES: PagedSearchSource<Session> = {
  count: (search) => getSessionsCount(search),
  page: (page, pageSize, search) => getSessionsPage(page, pageSize, search),
  pageSize: PAST_VISITS_PAGE_SIZE,
  searchPauseMs: PAST_VISITS_SEARCH_PAUSE_MS,
  busyInOwnTask: true,
  onError: (error) => console.error('Failed to load sessions:', error),
};

/** The past-visits list's loads and search, of the ended visits; a failed load keeps what was
 *  shown and is only logged. */
export function usePastVisitsPage(): PagedSearch<Session> {
  return usePagedSearch(PAST_VISIT_PAGES);
}
