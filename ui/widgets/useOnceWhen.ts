import { useEffect, useRef } from 'react';

/**
 * Starts `start` once per component instance for each new `key` (a null key waits), and hands its
 * outcome to the latest `onDone`/`onError` while the component is mounted. Where React runs
 * effects twice (development builds), the second run attaches to the work already started instead
 * of starting it again; an outcome that arrives after unmounting is dropped.
 */
export function useOnceWhen<T>(
  key: string | number | null,
  start: () => Promise<T>,
  onDone: (value: T) => void,
  onError?: (error: unknown) => void,
): void {
  const started = useRef<{ key: string | number; work: Promise<T> } | null>(null);
  const handlers = useRef({ start, onDone, onError });
  handlers.current = { start, onDone, onError };

  useEffect(() => {
    if (key === null) return;
    if (started.current?.key !== key) started.current = { key, work: handlers.current.start() };
    let mounted = true;
    started.current.work.then(
      (value) => {
        if (mounted) handlers.current.onDone(value);
      },
      (error: unknown) => {
        if (mounted) handlers.current.onError?.(error);
      },
    );
    return () => {
      mounted = false;
    };
  }, [key]);
}
