// Past-visits benchmark (a script, not a test): on 50,000 finished visits, the time from a page
// step (a press of next or previous) and from the end of the search box's 200 ms typing pause to
// the frame that draws the new rows, measured in the page; beside each, the screen's data calls
// alone, through the page bridge as the screen asks for them: the statement of getSessionsPage
// for a step, and with it that of getSessionsCount for a search. Aim: at most one frame (16 ms)
// more.
//
// The calls alone are made for the same page and text just before and just after each measured
// step or search, each after the same 200 ms of quiet in the page, so both see the same warm
// cache and the same load of the machine.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/pastVisits.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { sessionsCountStatement, sessionsPageStatement } from '../../ui/data/testing/statements';
import { countAndPageAlone } from './count-and-page-alone';
import { median, summary } from './timings';

const PATIENTS = 5_000;
const VISITS = 50_000;
const STEPS = 40;
const SEARCHES = 40;
const WARM_UP = 5;
/** The search box's typing pause (PAST_VISITS_SEARCH_PAUSE_MS of the screen). */
const SEARCH_PAUSE_MS = 200;
const QUIET_MS = 200;

const FIRST = ['Arta', 'Besa', 'Drita', 'Ana', 'Ilir', 'Gëzim', 'Ermal', 'Elira', 'Mira', 'Zef', 'Agim', 'Blerta', 'Dritan', 'Ledia', 'Arben', 'Klea', 'Erion', 'Sara', 'Lea', 'Luan'];
const LAST = ['Hoxha', 'Krasniqi', 'Shehu', 'Leka', 'Dervishi', 'Gjoka', 'Kola', 'Berisha', 'Meta', 'Ndoja', 'Çela', 'Prifti', 'Toska', 'Duka', 'Marku', 'Bajrami', 'Hysa', 'Lika', 'Rama', 'Xhafa', 'Zeneli', 'Vata', 'Sula', 'Qosja', 'Pepa'];

/** Patients with names from the lists, and their visits: each ended, half as ISO instants and
 *  half as database stamps, a few minutes apart over two years, most with a phone. */
async function fillPractice(driver: WebDriver): Promise<void> {
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
     INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id, device_id)
     SELECT i + 1, json_extract($2, '$[' || (i % 20) || ']'), json_extract($3, '$[' || ((i * 7) % 25) || ']'), printf('I%08dX', i),
            '1990-01-01', 'female', printf('069%07d', (i * 7919) % 10000000), 'Tiranë', printf('bench-p%d', i), 'bench'
       FROM n`,
    [PATIENTS, JSON.stringify(FIRST), JSON.stringify(LAST)],
  );
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
     INSERT INTO sessions (patient_id, patient_sync_id, sync_id, status, phone, started_at, ended_at, device_id)
     SELECT (i * 7) % $2 + 1, printf('bench-p%d', (i * 7) % $2), printf('bench-v%d', i), 'active',
            CASE WHEN i % 5 = 0 THEN NULL ELSE printf('069%07d', (i * 104729) % 10000000) END,
            datetime('2024-01-01', '+' || (i * 20) || ' minutes'),
            CASE WHEN i % 2 = 0 THEN strftime('%Y-%m-%dT%H:%M:%fZ', '2024-01-01', '+' || (i * 20 + 15) || ' minutes')
                 ELSE datetime('2024-01-01', '+' || (i * 20 + 15) || ' minutes') END,
            'bench'
       FROM n`,
    [VISITS, PATIENTS],
  );
}

/** Searches whose first row differs from the one before: names in the list's order, in either
 *  case, and parts of phones. */
function searchTexts(): string[] {
  const texts: string[] = [];
  for (let k = 0; texts.length < 4 * (SEARCHES + WARM_UP); k += 1) {
    switch (k % 3) {
      case 0: texts.push(`${FIRST[k % FIRST.length]} ${LAST[(k * 7) % LAST.length]}`.toLowerCase()); break;
      case 1: texts.push(FIRST[(k * 3) % FIRST.length]); break;
      default: texts.push(String((k * 104729) % 10_000_000).padStart(7, '0').slice(0, 4));
    }
  }
  return texts;
}

interface Timed { started: number; committed: number; painted: number }

// Installed once in the page: watches the rows until the expected first row is in the page; the
// next animation frame is the one that draws it. The search box's 200 ms timer, when armed by a
// typed search, starts the watch when it fires.
const INSTALL = `
  const bench = (window.__pastBench = { arming: null });
  const firstId = () => document.querySelector('[data-testid="past-visit-row"]')?.dataset.sessionId;
  bench.watch = (run) => {
    run.started = performance.now();
    const observer = new MutationObserver(() => {
      if (firstId() !== String(run.expected)) return;
      run.committed = performance.now();
      observer.disconnect();
      requestAnimationFrame(() => run.done({ started: run.started, committed: run.committed, painted: performance.now() }));
    });
    observer.observe(document.body, { subtree: true, childList: true, characterData: true });
  };
  const plain = window.setTimeout.bind(window);
  window.setTimeout = (fn, ms, ...rest) => {
    const run = bench.arming;
    if (!run || ms !== ${SEARCH_PAUSE_MS} || typeof fn !== 'function') return plain(fn, ms, ...rest);
    bench.arming = null;
    return plain(() => {
      bench.watch(run);
      fn(...rest);
    }, ms);
  };`;

const SEARCH = `
  const [text, expected, done] = arguments;
  const input = document.querySelector('[data-testid="past-visits-search"]');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  window.__pastBench.arming = { expected, done };
  setValue.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));`;

// A press of the pager's button, after the same quiet as the calls alone.
const STEP = `
  const [button, expected, pause, done] = arguments;
  setTimeout(() => {
    window.__pastBench.watch({ expected, done });
    document.querySelector('[data-testid="' + button + '"]').click();
  }, pause);`;

interface Measured { screen: number[]; committed: number[]; baseline: number[]; paired: number[] }

function report(title: string, m: Measured, what: string, calls: string): string {
  return `${title}
  ${what} to the frame drawing the rows   ${summary(m.screen)}
    of which to the rows in the page        ${summary(m.committed)}
  ${calls} alone, after ${QUIET_MS} ms of quiet   ${summary(m.baseline)}
  difference of the medians   ${(median(m.screen) - median(m.baseline)).toFixed(1)} ms   (aim: at most 16 ms)
  median of each one's own difference (to its calls just around it)   ${median(m.paired).toFixed(1)} ms`;
}

it('prints the step-to-rows and search-to-rows times of the past visits beside their two data calls alone', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-past-visits');
    await fillPractice(driver);
    await clickTestId(driver, 'nav-sidebar-past-visits');
    await waitForTestId(driver, 'past-visit-row', 60_000);
    await driver.executeScript(INSTALL);

    // A step asks for its page alone, a search for its page and its count.
    const alone = (page: number, text: string, counted: boolean) =>
      countAndPageAlone(driver, counted ? sessionsCountStatement(text) : null, sessionsPageStatement(page, 20, text), QUIET_MS);

    // Page steps: forward through the first pages, then back, on the unfiltered list.
    const steps: Measured = { screen: [], committed: [], baseline: [], paired: [] };
    let page = 0;
    for (let n = 0; n < STEPS + WARM_UP; n += 1) {
      const forward = Math.floor(n / 10) % 2 === 0;
      const to = forward ? page + 1 : page - 1;
      const before = await alone(to, '', false);
      const timed = await driver.executeAsyncScript<Timed>(STEP, forward ? 'past-visits-next' : 'past-visits-prev', before.firstId, QUIET_MS);
      const after = await alone(to, '', false);
      page = to;
      if (n < WARM_UP) continue;
      steps.screen.push(timed.painted - timed.started);
      steps.committed.push(timed.committed - timed.started);
      steps.baseline.push(before.ms, after.ms);
      steps.paired.push(timed.painted - timed.started - (before.ms + after.ms) / 2);
    }

    const searches: Measured = { screen: [], committed: [], baseline: [], paired: [] };
    let previousId: number | null = null;
    let typed = 0;
    for (const text of searchTexts()) {
      if (searches.screen.length === SEARCHES) break;
      const before = await alone(0, text, true);
      if (before.firstId === null || before.firstId === previousId) continue;
      previousId = before.firstId;
      const timed = await driver.executeAsyncScript<Timed>(SEARCH, text, before.firstId);
      const after = await alone(0, text, true);
      typed += 1;
      if (typed <= WARM_UP) continue;
      searches.screen.push(timed.painted - timed.started);
      searches.committed.push(timed.committed - timed.started);
      searches.baseline.push(before.ms, after.ms);
      searches.paired.push(timed.painted - timed.started - (before.ms + after.ms) / 2);
    }

    console.log(`\n${VISITS.toLocaleString('en')} finished visits, medians
${report(`${STEPS} page steps`, steps, 'press of next or previous', 'getSessionsPage')}
${report(`${SEARCHES} typed searches`, searches, `end of the ${SEARCH_PAUSE_MS} ms pause`, 'getSessionsPage + getSessionsCount (together)')}`);
  } finally {
    await app.stop();
  }
}, 600_000);
