// Marks an element `data-narrow` while its content box is at most `maxWidth` px wide, for style
// rules that depend on the element's own width. A container query does the same in the style
// sheet, but makes the browser lay out the container inside every style pass beneath it, which
// each step of the calendar would then pay for; the observer reads the width only when it changes.
import { useLayoutEffect, type RefObject } from 'react';

export function useNarrowAttribute(element: RefObject<HTMLElement | null>, maxWidth: number): void {
  useLayoutEffect(() => {
    const target = element.current;
    if (!target || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => target.toggleAttribute('data-narrow', entry.contentRect.width <= maxWidth));
    observer.observe(target);
    return () => observer.disconnect();
  }, [element, maxWidth]);
}
