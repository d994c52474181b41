// What the end-to-end tests do in a window's page: start the program on a new database, wait for
// parts of the interface by their test ids, and prepare the database through the page's own
// bridge to the SQL service.
import { By, type WebDriver, type WebElementPromise } from 'selenium-webdriver';
import { invokeHost } from '../support/host-invoke';
import { launchApp, type LaunchedApp, type StartOptions as LaunchOptions } from '../support/launch-app';

/** The settings of an installation past its first start: no wizard, no start-up dialogs. */
export const ONBOARDED = { onboarding_completed: 'true', data_sharing_consent: 'accepted', desktop_shortcut_prompted: 'true' };

export interface StartOptions {
  /** Settings stored before the main window's interface starts again. */
  settings?: Record<string, string>;
  /** The stored interface language, added to the settings. */
  language?: 'sq' | 'en';
  /** The program's time zone (TZ). */
  tz?: string;
  /** The program to start; default the build's. */
  program?: string;
  /** Files placed in the program's home before it starts. */
  files?: LaunchOptions['files'];
  /** A private session bus with an unlocked keyring for the program. */
  keyring?: boolean;
  /** A screen reader's accessibility bus beside the keyring (see launch-app.ts). */
  screenReader?: boolean;
  /** The X display to run on; default the run's own. */
  display?: string;
  /** More environment for the program. */
  env?: Record<string, string>;
}

// Elements are reached by page scripts rather than element references, which the automation
// server does not yet keep valid across a reload of the page.
const select = (id: string) => `document.querySelector('[data-testid="${id}"]')`;

export const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function byTestId(driver: WebDriver, id: string): WebElementPromise {
  return driver.findElement(By.css(`[data-testid="${id}"]`));
}

export async function hasTestId(driver: WebDriver, id: string): Promise<boolean> {
  return driver.executeScript<boolean>(`return ${select(id)} !== null`);
}

export async function waitForTestId(driver: WebDriver, id: string, timeoutMs = 15_000): Promise<void> {
  await driver.wait(() => hasTestId(driver, id), timeoutMs, `no element with the test id ${id}`);
}

/** The element's text as shown (its inner text), or null when there is none. */
export async function textOf(driver: WebDriver, id: string): Promise<string | null> {
  return driver.executeScript<string | null>(`return ${select(id)}?.innerText ?? null`);
}

export async function attributeOf(driver: WebDriver, id: string, name: string): Promise<string | null> {
  return driver.executeScript<string | null>(`return ${select(id)}?.getAttribute(${JSON.stringify(name)}) ?? null`);
}

/** Clicks the element, as a pointer would: it must be there and enabled. */
export async function clickTestId(driver: WebDriver, id: string): Promise<void> {
  await waitForTestId(driver, id);
  const clicked = await driver.executeScript<boolean>(`
    const element = ${select(id)};
    if (!element || element.disabled) return false;
    element.click();
    return true;`);
  if (!clicked) throw new Error(`the element ${id} cannot be clicked`);
}

/** Starts the window's interface again, as the next start of the application would, and waits
 *  until the new page has replaced the old one. */
export async function reload(driver: WebDriver): Promise<void> {
  await driver.executeScript('window.__replacedByReload = true');
  await driver.navigate().refresh();
  await driver.wait(async () => (await driver.executeScript('return window.__replacedByReload === undefined')) === true, 15_000);
}

/** Starts the program on a new database; with settings or a language, stores them and starts the
 *  main window's interface again, as the next start of the application would. A start that fails
 *  part-way stops the program. */
export async function start(options: StartOptions = {}): Promise<LaunchedApp> {
  const app = await launchApp({
    program: options.program,
    files: options.files,
    keyring: options.keyring,
    screenReader: options.screenReader,
    env: { ...options.env, ...(options.tz && { TZ: options.tz }), ...(options.display && { DISPLAY: options.display }) },
  });
  try {
    const { driver } = app;
    // The first start shows the wizard once the data store has set up the database.
    await waitForTestId(driver, 'onboarding-wizard');
    const settings = options.language ? { ...options.settings, language: options.language } : options.settings;
    if (settings) {
      await storeSettings(driver, settings);
      await reload(driver);
    }
    return app;
  } catch (error) {
    await app.stop();
    throw error;
  }
}

export async function runSql(driver: WebDriver, query: string, values: unknown[] = []): Promise<unknown> {
  const db = await invokeHost(driver, 'sql.load', { db: 'sqlite:patients.db' });
  if (!db.ok) throw new Error(`sql.load failed: ${String(db.error)}`);
  const answer = await invokeHost(driver, query.trimStart().toUpperCase().startsWith('SELECT') ? 'sql.select' : 'sql.execute', {
    db: db.value,
    query,
    values,
  });
  if (!answer.ok) throw new Error(`SQL failed: ${String(answer.error)} in ${query}`);
  return answer.value;
}

/** Makes the page's connection (the one runSql reaches, shared with the data store) refuse every
 *  write, as a full disk or a read-only file would, or take writes again. */
export async function refuseWrites(driver: WebDriver, refuse: boolean): Promise<void> {
  await runSql(driver, `PRAGMA query_only = ${refuse ? 1 : 0}`);
}

/** The rows a SELECT answers, typed as the test expects them. */
export function selectRows<T>(driver: WebDriver, query: string, values: unknown[] = []): Promise<T[]> {
  return runSql(driver, query, values) as Promise<T[]>;
}

export async function storeSettings(driver: WebDriver, settings: Record<string, string>): Promise<void> {
  for (const [key, value] of Object.entries(settings)) {
    await runSql(driver, 'INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2', [key, value]);
  }
}

export async function readSetting(driver: WebDriver, key: string): Promise<string | null> {
  const rows = (await runSql(driver, 'SELECT value FROM settings WHERE key = $1', [key])) as Array<{ value: string }>;
  return rows[0]?.value ?? null;
}

/** Texts of the side navigation's buttons, in order, with the one marked current. */
export async function navigationState(driver: WebDriver): Promise<{ items: Array<[string, string]>; current: string[] }> {
  return driver.executeScript(`
    const buttons = [...document.querySelectorAll('[data-testid^="nav-sidebar-"]')];
    return {
      items: buttons.map((b) => [b.dataset.testid, b.textContent]),
      current: buttons.filter((b) => b.getAttribute('aria-current') === 'page').map((b) => b.dataset.testid),
    };`);
}
