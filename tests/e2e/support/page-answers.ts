// How long a window leaves a script waiting, measured three ways while a test waits for the page:
// a timer in the page that records the longest time between two of its ticks (a thread held by a
// long task delays the next tick); a script in the page that asks the host for a cheap answer
// ("greet") through the bridge, again as soon as it has one, and records the longest round trip
// (which also waits on the host's main loop); and the round trip of every script the test runs
// there through the program's WebDriver server, which also carries the test's own process and the
// machine's scheduling. The moments the test marks, and the moments elements of chosen test ids
// first appear, split the time line into phases.
import type { WebDriver } from 'selenium-webdriver';
import { sleep } from '../shell/page';

/** The page timer's period, and the pause between two questions to the host. */
const TICK_MS = 10;
const ASK_PAUSE_MS = 20;

export interface Answers {
  /** The longest a tick came late, in ms. */
  longestLateTick: number;
  /** When (ms since the start) a tick came more than 40 ms late, and by how much; and the moments
   *  marked, for the report of a slow run. */
  lateTicks: Array<[number, number]>;
  marks: Array<[string, number]>;
  /** When (ms since the start) an element of each watched test id first appeared. */
  arrivals: Record<string, number>;
  /** The longest round trip of a question from the page to the host, in ms, and how many were
   *  asked; when (ms since the start) a question that took more than 40 ms was asked, and how
   *  long its answer took. */
  longestHostAnswer: number;
  slowHostAnswers: Array<[number, number]>;
  hostQuestions: number;
  /** The longest round trip of a script, in ms, and how many were run; when (ms since the start,
   *  on the page's clock) a script that took more than 60 ms ran, and how long it took. */
  longestScript: number;
  slowScripts: Array<[number, number]>;
  scripts: number;
  /** Every script's run: when it ran in the page, and its round trip. */
  runs: Array<[number, number]>;
}

/** The longest late tick, answer from the host and script round trip of the time line before `ms`
 *  (since the start): ticks that ended, questions asked and scripts that ran in the page before
 *  it. A late tick under 40 ms or an answer under 40 ms is not recorded by its time and counts
 *  as 0. */
export function answersBefore(answers: Answers, ms: number): { longestLateTick: number; longestHostAnswer: number; longestScript: number } {
  const longest = (times: Array<[number, number]>) => Math.max(0, ...times.filter(([at]) => at <= ms).map(([, took]) => took));
  return { longestLateTick: longest(answers.lateTicks), longestHostAnswer: longest(answers.slowHostAnswers), longestScript: longest(answers.runs) };
}

/** One line of the figures, for the test's report. */
export function describeAnswers(answers: Pick<Answers, 'longestLateTick' | 'longestHostAnswer' | 'longestScript'>): string {
  return `longest late tick ${answers.longestLateTick.toFixed(0)} ms, longest answer of the host to the page ${answers.longestHostAnswer.toFixed(0)} ms, longest WebDriver script round trip ${answers.longestScript.toFixed(0)} ms`;
}

export class AnswerWatch {
  private longestScript = 0;
  private scripts = 0;
  private slowScripts: Array<[number, number]> = [];
  private runs: Array<[number, number]> = [];

  private constructor(
    private readonly driver: WebDriver,
    private readonly watched: string[],
  ) {}

  /** Starts the page's timer and questions (again, from nothing), noting when elements of the
   *  `arrivals` test ids first appear. */
  static async start(driver: WebDriver, arrivals: string[] = []): Promise<AnswerWatch> {
    const watch = new AnswerWatch(driver, arrivals);
    await watch.reset();
    return watch;
  }

  async reset(): Promise<void> {
    this.longestScript = 0;
    this.scripts = 0;
    this.slowScripts = [];
    this.runs = [];
    await this.driver.executeScript(
      `
      clearInterval(window.__answerTimer);
      window.__answerObserver?.disconnect();
      const start = performance.now();
      window.__arrivals = {};
      const watched = arguments[0];
      const note = () => {
        for (const id of watched) {
          if (!(id in window.__arrivals) && document.querySelector('[data-testid="' + id + '"]')) window.__arrivals[id] = Math.round(performance.now() - start);
        }
      };
      window.__answerObserver = new MutationObserver(note);
      window.__answerObserver.observe(document.body, { childList: true, subtree: true });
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
      }, ${TICK_MS});
      // A new generation of questions; the one before stops at its next answer.
      const generation = (window.__askGeneration = (window.__askGeneration ?? 0) + 1);
      window.__longestHostAnswer = 0;
      window.__slowHostAnswers = [];
      window.__hostQuestions = 0;
      const ask = () => {
        if (window.__askGeneration !== generation) return;
        const asked = performance.now();
        const answered = () => {
          const took = performance.now() - asked;
          window.__longestHostAnswer = Math.max(window.__longestHostAnswer, took);
          if (took > 40) window.__slowHostAnswers.push([Math.round(asked - start), Math.round(took)]);
          window.__hostQuestions += 1;
          setTimeout(ask, ${ASK_PAUSE_MS});
        };
        window.__host.invoke('greet', { name: 'watch' }).then(answered, answered);
      };
      ask();`,
      this.watched,
    );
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
      const [answer, ranAt] = await this.driver.executeScript<[unknown, number]>(
        `const answer = (() => { ${script} })(); return [answer, Math.round(performance.now() - window.__answerStart)];`,
      );
      const took = Math.round(performance.now() - started);
      this.longestScript = Math.max(this.longestScript, took);
      if (took > 60) this.slowScripts.push([ranAt, took]);
      this.runs.push([ranAt, took]);
      this.scripts += 1;
      if (answer === true) return;
      if (Date.now() > deadline) throw new Error(`${what} within ${timeoutMs} ms`);
      await sleep(50);
    }
  }

  async read(): Promise<Answers> {
    const [longestLateTick, lateTicks, marks, arrivals, longestHostAnswer, slowHostAnswers, hostQuestions] = await this.driver.executeScript<
      [number, Array<[number, number]>, Array<[string, number]>, Record<string, number>, number, Array<[number, number]>, number]
    >(
      'return [window.__longestLateTick, window.__lateTicks, window.__answerMarks, window.__arrivals, window.__longestHostAnswer, window.__slowHostAnswers, window.__hostQuestions]',
    );
    return {
      longestLateTick,
      lateTicks,
      marks,
      arrivals,
      longestHostAnswer,
      slowHostAnswers,
      hostQuestions,
      longestScript: this.longestScript,
      slowScripts: this.slowScripts,
      scripts: this.scripts,
      runs: this.runs,
    };
  }

  async stop(): Promise<Answers> {
    const answers = await this.read();
    await this.driver.executeScript('clearInterval(window.__answerTimer); window.__answerObserver?.disconnect(); window.__askGeneration += 1');
    return answers;
  }
}

/** A script answering whether an element of that test id is in the page. */
export const shown = (id: string) => `return document.querySelector('[data-testid="${id}"]') !== null`;

/** A script answering whether no element of that test id is in the page. */
export const gone = (id: string) => `return document.querySelector('[data-testid="${id}"]') === null`;
