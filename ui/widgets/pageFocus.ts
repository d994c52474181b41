// Where keyboard focus goes when what held it goes away: a new page of the main window puts it on
// its start (its heading, or its first field where the page is a form), and a dialog that closes
// with nothing to give it back to (its opener gone or never focused) hands it to that start too, so
// that a keyboard or screen-reader user is never left on the page body, outside everything.
import { useEffect, useRef, type RefObject } from 'react';

/** The attribute that marks a page's start. Where the page has none, its first `h1` is its start. */
export const PAGE_START_ATTRIBUTE = 'data-page-start';

/** Props for a page's heading (or, on a page without one, its content) that is its start: it can
 *  hold focus without becoming a Tab stop, and shows no focus ring, as nothing there is operated. */
export const PAGE_START = { [PAGE_START_ATTRIBUTE]: 'true', tabIndex: -1 } as const;

/** Props for a form page's first field that is its start. */
export const PAGE_START_FIELD = { [PAGE_START_ATTRIBUTE]: 'true' } as const;

/** How long a new page may take to draw its start (a record reads its patient first). */
const START_WAIT_MS = 5_000;

const focusLost = () => document.activeElement === null || document.activeElement === document.body;

function pageStart(area: ParentNode): HTMLElement | null {
  return area.querySelector<HTMLElement>(`[${PAGE_START_ATTRIBUTE}]`) ?? area.querySelector<HTMLElement>('h1');
}

function focusStart(area: ParentNode): boolean {
  const start = pageStart(area);
  if (!start) return false;
  if (start.tabIndex < 0 && !start.hasAttribute('tabindex')) start.tabIndex = -1;
  start.focus({ preventScroll: true });
  return true;
}

/**
 * Puts focus on the start of the page in `area` each time `page` changes (not on the window's
 * first page), as soon as the page has drawn it. A focus the user has meanwhile placed inside the
 * new page is left where it is.
 */
export function useFocusOnPageChange(area: RefObject<HTMLElement | null>, page: string): void {
  const shown = useRef<string | null>(null);
  useEffect(() => {
    const element = area.current;
    const first = shown.current === null;
    if (!element || shown.current === page) return undefined;
    shown.current = page;
    if (first) return undefined;
    const userMovedOn = () => !focusLost() && element.contains(document.activeElement);
    if (focusStart(element)) return undefined;
    const observer = new MutationObserver(() => {
      if (userMovedOn() || focusStart(element)) observer.disconnect();
    });
    observer.observe(element, { childList: true, subtree: true });
    const giveUp = window.setTimeout(() => observer.disconnect(), START_WAIT_MS);
    return () => {
      observer.disconnect();
      window.clearTimeout(giveUp);
    };
  }, [area, page]);
}

/** How many frames a closed dialog may take to leave the page. */
const DIALOG_GONE_FRAMES = 60;

/** After a dialog has closed: when focus was given back to nothing, the page's start takes it,
 *  once the closed dialog (which may still hold focus while it leaves) has left the page. Focus
 *  that lands outside every dialog meanwhile (the toolkit's own return to the opener) is left
 *  there, and so is focus in a dialog that stays open. */
export function focusPageStartIfLost(): void {
  let frames = 0;
  const look = () => {
    const inDialog = document.activeElement?.closest('[role="dialog"]');
    if (!focusLost() && !inDialog) return;
    if (inDialog || document.querySelector('[role="dialog"][aria-modal="true"]')) {
      frames += 1;
      if (frames < DIALOG_GONE_FRAMES) window.requestAnimationFrame(look);
      return;
    }
    const main = document.querySelector('main');
    if (main) focusStart(main);
  };
  window.requestAnimationFrame(look);
}
