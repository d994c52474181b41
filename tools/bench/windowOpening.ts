// What the window benchmarks share: the time from the gesture in the main window that asks for a
// window to the frame that draws a given state of the new window's page, beside the floor, a
// window of about:blank asked for through the same host command in the same run (the program runs
// with SANVELORA_BENCH_BLANK_WINDOWS set, which lets a window be made at about:blank). The two
// take turns, each window closed before the next is asked for, so that both see the same machine.
// The instants are the system clock's (Date.now()) in the two windows' pages, which run in
// different processes.
import type { WebDriver } from 'selenium-webdriver';
import { median, summary } from './timings';

/** Switched on for the program the window benchmarks start. */
export const BLANK_WINDOWS_ENV = { SANVELORA_BENCH_BLANK_WINDOWS: '1' };

export const BLANK_LABEL = 'bench-blank';

// Runs in the main window: notes the instant, then does what asks for the window.
const ASK = `
  const [kind, target, done] = arguments;
  const at = Date.now();
  if (kind === 'click') {
    const element = document.querySelector('[data-testid="' + target + '"]');
    if (!element || element.disabled) return done({ error: 'cannot click ' + target });
    element.click();
    return done({ at });
  }
  window.__host.invoke('core.webview.create_webview_window', target).then(
    () => done({ at }), (error) => done({ error: String(error) }));`;

// Runs in the new window, again and again until it answers an instant: the page of the address
// asked for (the view's own first empty page is not it) watched frame by frame until the state
// holds; the frame that sees it first draws it.
const WATCH = `
  const [page, ready, done] = arguments;
  if (!location.href.includes(page)) return done(null);
  const holds = new Function('return (' + ready + ');');
  const answer = () => {
    const at = Date.now();
    const navigation = performance.getEntriesByType('navigation')[0];
    done({ at, origin: performance.timeOrigin, scripts: navigation ? navigation.domContentLoadedEventEnd : 0 });
  };
  const look = () => (holds() ? answer() : requestAnimationFrame(look));
  requestAnimationFrame(look);`;

/** How a window is asked for: a click on the element of the test id in the main window, or the
 *  host's window command with these arguments sent from the main window's page. */
export type Ask = { click: string } | { command: { label: string; options: Record<string, unknown> } };

/** The page a window shows and the state of it that is timed. */
export interface Shown {
  /** A part of the page's address that tells it from the view's first empty page. */
  page: string;
  /** A script expression, true once the state is on the page. */
  ready: string;
}

/** The floor: about:blank in a window of the given size. */
export function blankWindow(width: number, height: number): { ask: Ask; shown: Shown } {
  return {
    ask: { command: { label: BLANK_LABEL, options: { url: 'about:blank', title: 'about:blank', width, height } } },
    shown: { page: 'about:blank', ready: 'document.readyState === "complete"' },
  };
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Milliseconds from the ask: to the frame that draws the state, to the start of the page's
 *  document (the web process's start and the navigation), and to the end of its scripts' first
 *  run (DOMContentLoaded). */
export interface Timed {
  shown: number;
  page: number;
  scripts: number;
}

/** Asks for the window `label` from the main window and times it; leaves the driver in the new
 *  window. */
export async function timeWindow(driver: WebDriver, label: string, ask: Ask, shown: Shown): Promise<Timed> {
  await driver.switchTo().window('main');
  const asked = await driver.executeAsyncScript<{ at?: number; error?: string }>(
    ASK,
    'click' in ask ? 'click' : 'command',
    'click' in ask ? ask.click : ask.command,
  );
  if (asked.at === undefined) throw new Error(`the window ${label} was not asked for: ${asked.error}`);
  const deadline = Date.now() + 30_000;
  while (!(await driver.getAllWindowHandles()).includes(label)) {
    if (Date.now() > deadline) throw new Error(`no window ${label}`);
    await sleep(2);
  }
  await driver.switchTo().window(label);
  for (;;) {
    if (Date.now() > deadline) throw new Error(`the window ${label} did not show its page in time`);
    // A page that is replaced while it is watched ends the call with an error; the next look
    // watches the new one.
    const seen = await driver
      .executeAsyncScript<{ at: number; origin: number; scripts: number } | null>(WATCH, shown.page, shown.ready)
      .catch(() => null);
    if (seen !== null) {
      return { shown: seen.at - asked.at, page: seen.origin - asked.at, scripts: seen.origin + seen.scripts - asked.at };
    }
    await sleep(2);
  }
}

/** Closes the current window as its page would and waits until it is gone, and a moment more
 *  for its web process to end. */
export async function closeWindow(driver: WebDriver, label: string): Promise<void> {
  await driver.executeScript('window.close()');
  const deadline = Date.now() + 15_000;
  while ((await driver.getAllWindowHandles()).includes(label)) {
    if (Date.now() > deadline) throw new Error(`${label} stayed open`);
    await sleep(10);
  }
  await driver.switchTo().window('main');
  await sleep(500);
}

export interface Rounds {
  window: Timed[];
  blank: Timed[];
}

/** `rounds` turns of the blank window of the same size and the window (after `warmUp` turns
 *  not counted), each closed again; `whileOpen` runs in the window once it is timed, told
 *  whether the round counts. */
export async function windowRounds(
  driver: WebDriver,
  window: { label: string; size: [number, number]; ask: Ask; shown: Shown },
  rounds: number,
  warmUp: number,
  whileOpen: (counted: boolean) => Promise<void> = async () => undefined,
): Promise<Rounds> {
  const floor = blankWindow(...window.size);
  const result: Rounds = { window: [], blank: [] };
  for (let round = 0; round < warmUp + rounds; round += 1) {
    const blank = await timeWindow(driver, BLANK_LABEL, floor.ask, floor.shown);
    await closeWindow(driver, BLANK_LABEL);
    const shown = await timeWindow(driver, window.label, window.ask, window.shown);
    await whileOpen(round >= warmUp);
    await closeWindow(driver, window.label);
    if (round < warmUp) continue;
    result.blank.push(blank);
    result.window.push(shown);
  }
  return result;
}

/** The figures as the benchmarks print them: each series, and the window's median over the
 *  floor's, beside the aim. */
export function report(title: string, what: string, rounds: Rounds, aim: number): string {
  const shown = (side: Timed[]) => side.map((t) => t.shown);
  const [window, blank] = [shown(rounds.window), shown(rounds.blank)];
  const line = (label: string, value: string) => `  ${label.padEnd(56)}${value}`;
  const parts = (side: Timed[], indent: string) => [
    line(`${indent}of which to the page's document started`, summary(side.map((t) => t.page))),
    line(`${indent}and to its scripts run (DOMContentLoaded)`, summary(side.map((t) => t.scripts))),
  ];
  return [
    `\n${title}, ${window.length} rounds in turn, median`,
    line(what, summary(window)),
    ...parts(rounds.window, '  '),
    line('a window of about:blank, the same way', summary(blank)),
    ...parts(rounds.blank, '  '),
    line('ratio of the medians', `${(median(window) / median(blank)).toFixed(2)}×   (aim: at most ${aim.toFixed(2)}×)`),
    line('median of the rounds\u2019 ratios', `${median(window.map((ms, i) => ms / blank[i])).toFixed(2)}×`),
  ].join('\n');
}
