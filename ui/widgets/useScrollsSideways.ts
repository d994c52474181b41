// Whether an element's content is wider than its box, so that it scrolls sideways: read when the
// box or the content changes size (the element and its first child are observed), not at every
// draw. Without ResizeObserver (a test's page) it answers false.
import { useLayoutEffect, useState, type RefObject } from 'react';

export function useScrollsSideways(element: RefObject<HTMLElement | null>): boolean {
  const [scrolls, setScrolls] = useState(false);
  useLayoutEffect(() => {
    const target = element.current;
    if (!target || typeof ResizeObserver === 'undefined') return;
    const measure = () => setScrolls(target.scrollWidth > target.clientWidth);
    const observer = new ResizeObserver(measure);
    observer.observe(target);
    if (target.firstElementChild) observer.observe(target.firstElementChild);
    measure();
    return () => observer.disconnect();
  }, [element]);
  return scrolls;
}
