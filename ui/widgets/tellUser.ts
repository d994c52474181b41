// What the user must see of an operation's outcome, in the webview's blocking message box (its
// `alert` returns at once; the box stays until the user closes it), with the error itself in the
// console. A write that fails always reaches the user this way, never the console alone.
import { i18n } from '../i18n';

/** Shows the translated text `key` in the message box. */
export function tellUser(key: string, values?: Record<string, string>): void {
  window.alert(i18n.t(key, values));
}

/** A write the user asked for failed: its error to the console under `context` ("patient", …),
 *  and the user told with the text `key` (filled with `values`). The screen stays as it was, so
 *  that the user can try again. */
export function tellWriteFailed(context: string, key: string, error: unknown, values?: Record<string, string>): void {
  console.error(`[${context}] a write failed:`, error);
  tellUser(key, values);
}

export interface BackgroundWrite {
  /** The write failed: logged, and the user told unless already told since the last success. */
  failed(error: unknown): void;
  /** The write succeeded: the next failure is told again. */
  succeeded(): void;
}

/** A write that runs on its own again and again (a draft saved while the user types, a word
 *  learnt on leaving a field): each failure is logged, and the user is told once per run of
 *  failures rather than at every attempt. */
export function backgroundWrite(context: string, key: string): BackgroundWrite {
  let told = false;
  return {
    failed(error) {
      console.error(`[${context}] a write failed:`, error);
      if (told) return;
      told = true;
      tellUser(key);
    },
    succeeded() {
      told = false;
    },
  };
}
