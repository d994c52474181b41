import { useEffect, useRef, useState } from 'react';

/**
 * How many rows of a long list to draw: the first `first`, then `step` more each time the
 * returned sentinel comes within `margin` pixels of the view, so that drawing the list costs what
 * is on screen while scrolling reaches every row. Without IntersectionObserver every row is drawn.
 */
export function useRevealedCount(total: number, first = 20, step = 50, margin = 400) {
  const observable = typeof IntersectionObserver !== 'undefined';
  const [count, setCount] = useState(first);
  const sentinel = useRef<HTMLDivElement | null>(null);
  const shown = observable ? Math.min(total, count) : total;

  useEffect(() => {
    const element = sentinel.current;
    if (!observable || element === null || shown >= total) return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((entry) => entry.isIntersecting)) setCount((n) => n + step);
      },
      { rootMargin: `${margin}px` },
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, [observable, shown, total, step, margin]);

  return { shown, sentinel };
}
