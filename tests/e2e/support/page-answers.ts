// How long a page leaves a script waiting: a timer in the page that records the longest time
// between two of its ticks (a thread held by a long task delays the next tick), and the round
// trip of every script the test runs there while it waits, through the program's WebDriver server.
import type { WebDriver } from 'selenium-webdriver';
import { sleep } from '../shell/page';

/** The page timer's period. */
const TICK_MS = 10;

export interface Answers {
  /** The longest a tick came late, in ms. */
  longestLateTick: number;
  /** When (ms since the start) a tick came more than 40 ms late, and by how much; and the moments
   *  marked, for the report of a slow run. */
  lateTicks: Array<[number, number]>;
  marks: Array<[string, number]>;
  /** The longest round trip of a script, in ms, and how many were run; when (ms since the start)
   *  a script took more than 60 ms, and how long. */
  longestScript: number;
  slowScripts: Array<[number, number]>;
  scripts: number;
}

export class AnswerWatch {
  private longestScript = 0;
  private scripts = 0;
  private startedAt = performance.now();
  private slowScripts: Array<[number, number]> = [];

  private constructor(private readonly driver: WebDriver) {}

  /** Starts the page's timer (again, from nothing). */
  static async start(driver: WebDriver): Promise<AnswerWatch> {
    const watch = new AnswerWatch(driver);
    await watch.reset();
    return watch;
  }

  async reset(): Promise<void> {
    this.longestScript = 0;
    this.scripts = 0;
    this.slowScripts = [];
    this.startedAt = performance.now();
    await this.driver.executeScript(`
      clearInterval(window.__answerTimer);
      const start = performance.now();
      let last = start;
      window.__answerStart = start;
      window.__longestLateTick = 0;
      window.__lateTicks = [];
      window.__answerMarks = [];
      window.__answerTimer = setInterval(() => {
        const now = performance.now();
        const late = now - last - ${TICK_MS};
        window.__longestLateTick = Math.max(window.__longestLateTick, late);
        if (late > 40) window.__lateTicks.push([Math.round(now - start), Math.round(late)]);
        last = now;
      }, ${TICK_MS});`);
  }

  /** Marks this moment in the page's time line. */
  async mark(name: string): Promise<void> {
    await this.driver.executeScript('window.__answerMarks.push([arguments[0], Math.round(performance.now() - window.__answerStart)])', name);
  }

  /** Runs `script` in the page until it answers true, timing every run. */
  async until(script: string, timeoutMs: number, what: string): Promise<void> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const started = performance.now();
      const answer = await this.driver.executeScript<unknown>(script);
      const took = performance.now() - started;
      this.longestScript = Math.max(this.longestScript, took);
      if (took > 60) this.slowScripts.push([Math.round(started - this.startedAt), Math.round(took)]);
      this.scripts += 1;
      if (answer === true) return;
      if (Date.now() > deadline) throw new Error(`${what} within ${timeoutMs} ms`);
      await sleep(50);
    }
  }

  async read(): Promise<Answers> {
    const [longestLateTick, lateTicks, marks] = await this.driver.executeScript<[number, Array<[number, number]>, Array<[string, number]>]>(
      'return [window.__longestLateTick, window.__lateTicks, window.__answerMarks]',
    );
    return { longestLateTick, lateTicks, marks, longestScript: this.longestScript, slowScripts: this.slowScripts, scripts: this.scripts };
  }

  async stop(): Promise<Answers> {
    const answers = await this.read();
    await this.driver.executeScript('clearInterval(window.__answerTimer)');
    return answers;
  }
}

/** A script answering whether an element of that test id is in the page. */
export const shown = (id: string) => `return document.querySelector('[data-testid="${id}"]') !== null`;

/** A script answering whether no element of that test id is in the page. */
export const gone = (id: string) => `return document.querySelector('[data-testid="${id}"]') === null`;
