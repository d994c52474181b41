// Progress shown no more often than the eye can follow: a long operation may report hundreds of
// times a second, and every report drawn is a render of the screen on the page's thread, taken
// from the operation itself and from the window's answers. The first report is shown at once,
// later ones at most once a period, the latest of them; `flush` shows the one still waiting.

export interface Paced<T> {
  report(value: T): void;
  /** Shows the report still waiting, if any, now. */
  flush(): void;
}

export function atMostEvery<T>(periodMs: number, show: (value: T) => void): Paced<T> {
  let shownAt = -Infinity;
  let waiting: { value: T } | null = null;
  let timer: ReturnType<typeof setTimeout> | null = null;
  const showNow = (value: T) => {
    waiting = null;
    if (timer !== null) clearTimeout(timer);
    timer = null;
    shownAt = performance.now();
    show(value);
  };
  return {
    report(value) {
      const since = performance.now() - shownAt;
      if (since >= periodMs) return showNow(value);
      waiting = { value };
      timer ??= setTimeout(() => {
        if (waiting) showNow(waiting.value);
      }, periodMs - since);
    },
    flush() {
      if (waiting) showNow(waiting.value);
    },
  };
}
