// The saved indicator: "saving" at once, "saved" 600 ms and "idle" 2200 ms after each trigger.
// A later trigger leaves the timers of an earlier one running, so they may end its "saving" early.
import type { SaveStatus } from './settingsState';

export const SAVED_AFTER_MS = 600;
export const IDLE_AFTER_MS = 2200;

export function triggerSavedIndicator(show: (status: SaveStatus) => void): void {
  show('saving');
  setTimeout(() => show('saved'), SAVED_AFTER_MS);
  setTimeout(() => show('idle'), IDLE_AFTER_MS);
}
