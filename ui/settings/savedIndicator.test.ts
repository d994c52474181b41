import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { triggerSavedIndicator } from './savedIndicator';
import type { SaveStatus } from './settingsState';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

it('runs each trigger through saving, saved and idle without cancelling an earlier one', () => {
  let status: SaveStatus = 'idle';
  const show = (next: SaveStatus) => {
    status = next;
  };
  const seen: Array<[number, SaveStatus]> = [];
  let now = 0;
  const at = (ms: number) => {
    vi.advanceTimersByTime(ms - now);
    now = ms;
    if (ms === 0 || ms === 1000) triggerSavedIndicator(show);
    seen.push([ms, status]);
  };
  for (const ms of [0, 600, 1000, 1600, 2200, 3200]) at(ms);
  expect(seen).toEqual([
    [0, 'saving'],
    [600, 'saved'],
    [1000, 'saving'],
    [1600, 'saved'],
    [2200, 'idle'],
    [3200, 'idle'],
  ]);
});
