import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { atMostEvery } from './atMostEvery';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

it('shows the first report at once, then the latest at most once a period, and the last one on flush', () => {
  const shown: number[] = [];
  const paced = atMostEvery<number>(200, (value) => shown.push(value));
  paced.report(1);
  paced.report(2);
  paced.report(3);
  expect(shown).toEqual([1]);
  vi.advanceTimersByTime(199);
  expect(shown).toEqual([1]);
  vi.advanceTimersByTime(1);
  expect(shown).toEqual([1, 3]);
  paced.report(4);
  paced.flush();
  expect(shown).toEqual([1, 3, 4]);
  // Nothing waits any more: the period's end shows nothing twice.
  vi.advanceTimersByTime(1000);
  expect(shown).toEqual([1, 3, 4]);
  paced.report(5);
  expect(shown).toEqual([1, 3, 4, 5]);
});
