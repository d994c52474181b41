// Opening, entering and closing the program's windows from a test, and the statements a window's
// page runs through its own bridge to the SQL service.
import type { WebDriver } from 'selenium-webdriver';
import { invokeHost, type HostAnswer } from './host-invoke';

/** Opens a window of the application from the main window, as the interface does. */
export async function openWindow(driver: WebDriver, label: string, url: string): Promise<void> {
  await driver.switchTo().window('main');
  const made = await invokeHost(driver, 'core.webview.create_webview_window', { label, options: { url } });
  if (!made.ok) throw new Error(`the window ${label} could not be opened: ${String(made.error)}`);
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes(label), 15_000, `no window ${label}`);
}

/** Switches to the window once its page has loaded. */
export async function enterWindow(driver: WebDriver, label: string): Promise<void> {
  await driver.switchTo().window(label);
  await driver.wait(async () => (await driver.executeScript('return document.readyState')) === 'complete', 15_000);
}

/** Closes the current window as its page would (window.close()) and waits until it is gone. */
export async function closeCurrentWindow(driver: WebDriver, label: string): Promise<void> {
  await driver.executeScript('window.close()');
  await driver.wait(async () => !(await driver.getAllWindowHandles()).includes(label), 15_000, `${label} stayed open`);
}

export interface TimedAnswer {
  answer: HostAnswer;
  ms: number;
}

/** Loads the database `db` in the current window's page and runs one statement there, timed.
 *  Tests that need a transaction of their own use a database file other than the interface's
 *  patients.db, so that the interface's own statements (its set-up) do not fall inside it. */
export async function sqlIn(driver: WebDriver, db: string, query: string, values: unknown[] = []): Promise<TimedAnswer> {
  return driver.executeAsyncScript<TimedAnswer>(
    `const [db, query, values, done] = arguments;
     const op = query.trimStart().toUpperCase().startsWith('SELECT') ? 'sql.select' : 'sql.execute';
     (async () => {
       await window.__host.invoke('sql.load', { db });
       const started = performance.now();
       const answer = await window.__host.invoke(op, { db, query, values }).then(
         (value) => ({ ok: true, value }), (error) => ({ ok: false, error, errorType: typeof error }));
       return { answer, ms: performance.now() - started };
     })().then(done, (e) => done({ answer: { ok: false, error: String(e), errorType: 'string' }, ms: 0 }));`,
    db,
    query,
    values,
  );
}
