// One callback, run after the data store's writes (for instance to schedule a sync). Nothing in
// the interface registers one yet.

type WriteHook = () => unknown;

let hook: WriteHook | null = null;

/** Replaces the write hook; one hook at a time. */
export function registerWriteHook(next: WriteHook | null): void {
  hook = next;
}

/** Runs the hook when one is registered, without waiting for what it returns; a failure of the
 *  hook is logged and never fails the write that ran it. */
export function runWriteHook(): void {
  if (!hook) return;
  try {
    const outcome = hook();
    if (outcome instanceof Promise) outcome.catch((error) => console.error('Write hook failed:', error));
  } catch (error) {
    console.error('Write hook failed:', error);
  }
}
