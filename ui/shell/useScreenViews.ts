import { useEffect, useRef } from 'react';
import { trackScreen } from './api/analytics';
import type { PageId } from './api/pages';

/** Sends `screen_view` for the page shown at mount and for every change to a different page. */
export function useScreenViews(page: PageId): void {
  const lastSent = useRef<PageId | null>(null);
  useEffect(() => {
    if (lastSent.current === page) return;
    lastSent.current = page;
    void trackScreen(page);
  }, [page]);
}
