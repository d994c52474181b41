import { act } from '@testing-library/react';

/** The state of a mocked data call: how many of the next answers fail, and what holds each one
 *  back by its search text. A test file keeps one in `vi.hoisted` and resets it before each test. */
export interface HeldAnswers {
  failures: number;
  hold: null | ((search: string) => Promise<void> | undefined);
}

/** A mocked data call's answer: it waits for the hold of its search text, then fails while
 *  failures remain (as a locked database would), else gives `result()`. */
export async function answer<T>(calls: HeldAnswers, search: string | null | undefined, result: () => T): Promise<T> {
  await calls.hold?.(search ?? '');
  if (calls.failures > 0) {
    calls.failures -= 1;
    throw 'database is locked';
  }
  return result();
}

/** Holds back the answers (count and page alike) of each search text until the test opens it. */
export function gates(calls: HeldAnswers) {
  const open = new Map<string, () => void>();
  const waiting = new Map<string, Promise<void>>();
  calls.hold = (typed) => {
    if (!waiting.has(typed)) waiting.set(typed, new Promise<void>((resolve) => open.set(typed, resolve)));
    return waiting.get(typed);
  };
  return { has: (typed: string) => open.has(typed), open: (typed: string) => act(async () => open.get(typed)!()) };
}
