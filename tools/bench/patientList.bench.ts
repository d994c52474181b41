// Patient-list benchmark (a script, not a test): on a register of 50,000 patients, typing into
// the patient list's search box, the time from the end of the 200 ms typing pause to the frame
// that draws the new rows, measured in the page; beside it, the list's two data calls alone (the
// statements of getPatientsCount and getPatientsPage, asked for together through the page
// bridge, as the screen does). Aim: at most one frame (16 ms) more.
//
// The two are measured under the same conditions: the calls alone are made for the same texts,
// just before and just after each typed search (so both see the same warm cache and the same
// load of the machine), and each after the same 200 ms of quiet in the page that the screen's
// calls follow. A page that has just been idle answers the same statements measurably slower
// than one asked back to back, so calls asked back to back would understate what the screen's
// calls cost; that figure is printed as well, for comparison.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/patientList.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { patientsCountStatement, patientsPageStatement } from '../../ui/data/testing/statements';
import { countAndPageAlone } from './count-and-page-alone';
import { median, summary } from './timings';

const PATIENTS = 50_000;
const SEARCHES = 40;
const WARM_UP = 5;
/** The search box's typing pause (SEARCH_PAUSE_MS of the list). */
const SEARCH_PAUSE_MS = 200;

const FIRST = ['Arta', 'Besa', 'Drita', 'Ana', 'Ilir', 'Gëzim', 'Ermal', 'Elira', 'Mira', 'Zef', 'Agim', 'Blerta', 'Dritan', 'Ledia', 'Arben', 'Klea', 'Erion', 'Sara', 'Lea', 'Luan'];
const LAST = ['Hoxha', 'Krasniqi', 'Shehu', 'Leka', 'Dervishi', 'Gjoka', 'Kola', 'Berisha', 'Meta', 'Ndoja', 'Çela', 'Prifti', 'Toska', 'Duka', 'Marku', 'Bajrami', 'Hysa', 'Lika', 'Rama', 'Xhafa', 'Zeneli', 'Vata', 'Sula', 'Qosja', 'Pepa'];
const CITIES = ['Tiranë', 'Durrës', 'Shkodër', 'Vlorë', 'Elbasan', 'Korçë', 'Fier', 'Berat', 'Lushnjë', 'Kukës'];

async function fillRegister(driver: WebDriver): Promise<void> {
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, created_at, updated_at, sync_id, device_id)
     SELECT json_extract($2, '$[' || (i % 20) || ']'), json_extract($3, '$[' || ((i * 7) % 25) || ']'), printf('I%08dX', i),
            '2000-01-01', 'female', printf('06%d%07d', 7 + i % 3, (i * 7919) % 10000000), json_extract($4, '$[' || ((i * 3) % 10) || ']'),
            datetime('2019-01-01', '+' || i || ' minutes'), datetime('2019-01-01', '+' || (i + ((i * 7919) % 1000) * 60) || ' minutes'),
            printf('bench-%d', i), 'bench'
       FROM n`,
    [PATIENTS, JSON.stringify(FIRST), JSON.stringify(LAST), JSON.stringify(CITIES)],
  );
}

/** Candidate searches: single personal numbers, names in either order, parts of phones. Of these,
 *  only those whose first row differs from the last search's are typed, so that every search
 *  redraws the table. */
function searchTexts(): string[] {
  const texts: string[] = [];
  for (let k = 0; texts.length < 4 * (SEARCHES + WARM_UP); k += 1) {
    switch (k % 4) {
      case 0: texts.push(`I${String((k * 1171) % PATIENTS).padStart(8, '0')}`); break;
      case 1: texts.push(`${FIRST[k % FIRST.length]} ${LAST[(k * 3) % LAST.length]}`.toLowerCase()); break;
      case 2: texts.push(`${LAST[k % LAST.length]} ${FIRST[(k * 7) % FIRST.length]}`); break;
      default: texts.push(String((k * 7919) % 10_000_000).padStart(7, '0').slice(0, 5));
    }
  }
  return texts;
}

interface Timed { fired: number; committed: number; painted: number }

// Installed once in the page: the search box's 200 ms timer, when armed by a typed search, notes
// when it fires, and the rows are watched until the expected first row is in the page; the next
// animation frame is the one that draws it.
const INSTALL = `
  const bench = (window.__patientBench = { arming: null });
  const plain = window.setTimeout.bind(window);
  window.setTimeout = (fn, ms, ...rest) => {
    const run = bench.arming;
    if (!run || ms !== 200 || typeof fn !== 'function') return plain(fn, ms, ...rest);
    bench.arming = null;
    return plain(() => {
      run.fired = performance.now();
      const firstId = () => document.querySelector('[data-testid="patient-row"]')?.dataset.patientId;
      const observer = new MutationObserver(() => {
        if (firstId() !== String(run.expected)) return;
        run.committed = performance.now();
        observer.disconnect();
        requestAnimationFrame(() => run.done({ fired: run.fired, committed: run.committed, painted: performance.now() }));
      });
      observer.observe(document.body, { subtree: true, childList: true });
      fn(...rest);
    }, ms);
  };`;

const SEARCH = `
  const [text, expected, done] = arguments;
  const input = document.querySelector('[data-testid="patient-search"]');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  window.__patientBench.arming = { expected, done };
  setValue.call(input, text);
  input.dispatchEvent(new Event('input', { bubbles: true }));`;

it('prints the search-to-rows time of the patient list beside its two data calls alone', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    // The rows go in once the page's own set-up has finished with the database.
    await waitForTestId(driver, 'nav-sidebar-patients');
    await fillRegister(driver);
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-table', 60_000);
    await driver.executeScript(INSTALL);

    // After the screen's typing pause, or none.
    const alone = (text: string, pause: number) =>
      countAndPageAlone(driver, patientsCountStatement(text), patientsPageStatement(0, 20, text), pause);

    const screen: number[] = [];
    const committed: number[] = [];
    const baseline: number[] = [];
    const paired: number[] = [];
    const measuredTexts: string[] = [];
    let previousId: number | null = null;
    let searches = 0;
    for (const text of searchTexts()) {
      if (measuredTexts.length === SEARCHES) break;
      const before = await alone(text, SEARCH_PAUSE_MS);
      if (before.firstId === null || before.firstId === previousId) continue;
      previousId = before.firstId;
      const timed = await driver.executeAsyncScript<Timed>(SEARCH, text, before.firstId);
      const after = await alone(text, SEARCH_PAUSE_MS);
      searches += 1;
      if (searches <= WARM_UP) continue;
      screen.push(timed.painted - timed.fired);
      committed.push(timed.committed - timed.fired);
      baseline.push(before.ms, after.ms);
      paired.push(timed.painted - timed.fired - (before.ms + after.ms) / 2);
      measuredTexts.push(text);
    }

    const backToBack: number[] = [];
    for (let round = 0; round < 3; round += 1) {
      for (const text of measuredTexts) backToBack.push((await alone(text, 0)).ms);
    }

    console.log(`\n${PATIENTS.toLocaleString('en')} patients, ${measuredTexts.length} searches typed into the patient list, median
  end of the 200 ms pause to the frame drawing the rows       ${summary(screen)}
    of which to the rows in the page                          ${summary(committed)}
  getPatientsCount + getPatientsPage alone (together),
    after the same 200 ms pause, around each search           ${summary(baseline)}
    asked back to back, without the pause                     ${summary(backToBack)}
  difference of the medians (the screen, the calls after the pause)   ${(median(screen) - median(baseline)).toFixed(1)} ms   (aim: at most 16 ms)
  median of each search's own difference (to its calls just around it)   ${median(paired).toFixed(1)} ms`);
  } finally {
    await app.stop();
  }
}, 600_000);
