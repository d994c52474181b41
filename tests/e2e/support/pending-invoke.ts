// A host command started from the page and left running, so that a test can use the program while
// it runs and collect how it settled afterwards.
import type { WebDriver } from 'selenium-webdriver';
import type { HostAnswer } from './host-invoke';

/** Starts the command under `key` and returns at once. */
export async function startInvoke(driver: WebDriver, key: string, name: string, args?: unknown): Promise<void> {
  await driver.executeScript(
    `const [key, name, args] = arguments;
     window.__pendingInvokes ??= {};
     window.__pendingInvokes[key] = window.__host.invoke(name, args === null ? undefined : args).then(
       (value) => ({ ok: true, value }),
       (error) => ({ ok: false, error, errorType: typeof error }));`,
    key,
    name,
    args ?? null,
  );
}

/** How the command started under `key` settled (waits for it within the driver's script time-out). */
export function settledInvoke(driver: WebDriver, key: string): Promise<HostAnswer> {
  return driver.executeAsyncScript(
    `const [key, done] = arguments;
     window.__pendingInvokes[key].then(done);`,
    key,
  );
}
