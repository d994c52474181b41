// What the user must see of an operation's outcome, in the program's message box, with the error
// itself in the console. A write that fails always reaches the user this way, never the console
// alone. The program's `alert` does not block the page: it answers a promise that settles once the
// user has closed the box (a plain browser's answers nothing), and so do these functions, so that
// what follows a message (a control given back for another try) may wait for it.
import { i18n } from '../i18n';

type ProgramAlert = (message: string) => Promise<void> | undefined;

/** Shows the translated text `key` in the message box; settles once the box is closed. */
export async function tellUser(key: string, values?: Record<string, string>): Promise<void> {
  await (window.alert as unknown as ProgramAlert).call(window, i18n.t(key, values));
}

/** A write the user asked for failed: its error to the console under `context` ("patient", …),
 *  and the user told with the text `key` (filled with `values`). The screen stays as it was, so
 *  that the user can try again. Settles once the message is closed. */
export function tellWriteFailed(context: string, key: string, error: unknown, values?: Record<string, string>): Promise<void> {
  console.error(`[${context}] a write failed:`, error);
  return tellUser(key, values);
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
      void tellUser(key);
    },
    succeeded() {
      told = false;
    },
  };
}
