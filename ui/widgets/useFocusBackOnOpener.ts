// Gives keyboard focus back to what opened a dialog when the dialog closes. The toolkit gives it
// back to the element that held it when the dialog opened, which is nothing when the opener lost
// it on the way (a button disabled while the visit it asked for starts), and which may have been
// drawn anew meanwhile (a record's card redrawn once that visit is there). So the element focused
// last before the opening is remembered, and takes focus back, or its successor, the element of
// the same test id, does, instead of the page's start.
import { useEffect, useRef } from 'react';

/** How many frames the toolkit may take to give focus back after a close. */
const RETURN_FRAMES = 120;

const focusLost = () => document.activeElement === null || document.activeElement === document.body || document.activeElement.hasAttribute('data-page-start');

export function useFocusBackOnOpener(opened: boolean): void {
  const last = useRef<{ element: HTMLElement; testId: string | null } | null>(null);
  const opener = useRef<typeof last.current>(null);
  useEffect(() => {
    if (opened) return;
    const remember = (event: FocusEvent) => {
      if (event.target instanceof HTMLElement && !event.target.closest('[role="dialog"]')) {
        last.current = { element: event.target, testId: event.target.getAttribute('data-testid') };
      }
    };
    document.addEventListener('focusin', remember);
    return () => document.removeEventListener('focusin', remember);
  }, [opened]);
  useEffect(() => {
    if (opened) {
      opener.current = last.current;
      return;
    }
    const from = opener.current;
    opener.current = null;
    if (!from) return;
    let frames = 0;
    const look = () => {
      const target = from.element.isConnected ? from.element : from.testId === null ? null : document.querySelector<HTMLElement>(`[data-testid="${from.testId.replace(/["\\]/g, '\\$&')}"]`);
      if (document.activeElement?.closest('[role="dialog"]') === null && !focusLost()) return;
      if (target && !document.querySelector('[role="dialog"][aria-modal="true"]') && !target.matches(':disabled')) {
        target.focus();
        if (document.activeElement === target) return;
      }
      frames += 1;
      if (frames < RETURN_FRAMES) window.requestAnimationFrame(look);
    };
    window.requestAnimationFrame(look);
  }, [opened]);
}
