// The record and the past visits as the practice grows (a script, not a test): in the program, on
// practices of 1 and of 16 years (ui/data/bench/largePractice.ts, fillPracticeOfYears, put into a
// file the program set up), the time from a click to the animation frame that draws its result:
//  - the record of a patient with one visit, and of the year's busiest patient (113 visits), from
//    the click on the name in the patient list to the record drawn with its activity;
//  - the past visits' first page, from the click on the side navigation's item to the rows (and,
//    printed beside, to the total, which follows the rows once the visits are counted);
//  - the next page, from the click on the pager's next button to the new rows.
// Each click comes after a pause of quiet in the page. Prints the medians (and 95th percentiles)
// of both practices beside each other and whether each screen meets its aim at 16 years: within
// 1.25× of its time at 1 year, and under 200 ms. It checks nothing.
// PRACTICE_YEARS sets the practices (default "1,16"; the first is the one compared with).
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/practiceYears.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, readSetting, runSql, selectRows, sleep, start, waitForTestId } from '../../tests/e2e/shell/page';
import { BUSIEST_PATIENT, fillPracticeOfYears, ONE_VISIT_PATIENT, practicePersonalNumber } from '../../ui/data/bench/largePractice';
import { sessionsPageStatement } from '../../ui/data/testing/statements';
import { ACTIVITY_PAGE_SIZE } from '../../ui/patients/usePatientRecord';
import { timeClick } from './clickToFrame';
import { median, summary } from './timings';

const YEARS = (process.env.PRACTICE_YEARS ?? '1,16').split(',').map(Number);
const RUNS = 20;
const WARM_UP = 3;
const QUIET_MS = 300;
const AIM_RATIO = 1.25;
const AIM_MS = 200;

const SCREENS = [
  'record, a patient with one visit',
  'record, the busiest patient',
  'past visits, first page',
  '  its total',
  'past visits, next page',
] as const;
type Screen = (typeof SCREENS)[number];

const RECORD_SHOWN = `
  const record = document.querySelector('[data-testid="patient-detail"]');
  return !!record && record.dataset.patientId === String(expected.id) && record.style.display !== 'none' &&
    document.querySelectorAll('[data-testid="activity-row"]').length === expected.rows;`;
const FIRST_ROW_IS = `return document.querySelector('[data-testid="past-visit-row"]')?.dataset.sessionId === String(expected);`;
const TOTAL_SHOWN = `return (document.querySelector('[data-testid="past-visits-total"]')?.textContent ?? '') !== '';`;

/** Sets the patient list's search to the text and waits until the one patient is the only row. */
async function findPatient(driver: WebDriver, text: string, id: number): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-search');
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="patient-search"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    text,
  );
  await driver.wait(
    () =>
      driver.executeScript<boolean>(
        `const rows = document.querySelectorAll('[data-testid="patient-row"]');
         return rows.length === 1 && rows[0].dataset.patientId === String(arguments[0]);`,
        id,
      ),
    30_000,
    `the patient list does not show ${text} alone`,
  );
}

async function measurePractice(years: number): Promise<Map<Screen, number[]>> {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-home');
    const deviceId = (await readSetting(driver, 'device_id')) ?? 'bench';
    const filling = performance.now();
    await fillPracticeOfYears({ execute: (query, values) => runSql(driver, query, values ?? []) as never }, deviceId, years);
    console.log(`${years} years: the practice filled in ${((performance.now() - filling) / 1000).toFixed(1)} s`);

    const times = new Map<Screen, number[]>(SCREENS.map((screen) => [screen, []]));
    const lastYear = years - 1;
    for (const [screen, patient] of [
      ['record, a patient with one visit', ONE_VISIT_PATIENT],
      ['record, the busiest patient', BUSIEST_PATIENT],
    ] as const) {
      const number = practicePersonalNumber(lastYear, patient);
      const [{ id }] = await selectRows<{ id: number }>(driver, 'SELECT id FROM patients WHERE personal_number = $1', [number]);
      const rows = Math.min(
        ACTIVITY_PAGE_SIZE,
        ...(await selectRows<{ n: number }>(
          driver,
          `SELECT COUNT(*) AS n FROM activities WHERE entity_sync_id IN (
             SELECT sync_id FROM patients WHERE id = $1 UNION ALL SELECT sync_id FROM sessions WHERE patient_id = $1
             UNION ALL SELECT ss.sync_id FROM session_services ss JOIN sessions s ON s.id = ss.session_id WHERE s.patient_id = $1)`,
          [id],
        )).map((row) => row.n),
      );
      for (let run = 0; run < RUNS + WARM_UP; run += 1) {
        await findPatient(driver, number, id);
        await sleep(QUIET_MS);
        const timed = await timeClick(driver, '[data-testid="patient-name"]', RECORD_SHOWN, { id, rows });
        if (run >= WARM_UP) times.get(screen)!.push(timed.painted);
      }
    }

    const firstOf = async (page: number) => {
      const { query, values } = sessionsPageStatement(page, 20, '');
      return (await selectRows<{ id: number }>(driver, query, values))[0].id;
    };
    const [first, second] = [await firstOf(0), await firstOf(1)];
    for (let run = 0; run < RUNS + WARM_UP; run += 1) {
      await clickTestId(driver, 'nav-sidebar-home');
      await waitForTestId(driver, 'home-screen');
      await sleep(QUIET_MS);
      const firstPage = await timeClick(driver, '[data-testid="nav-sidebar-past-visits"]', FIRST_ROW_IS, first, TOTAL_SHOWN);
      await sleep(QUIET_MS);
      const nextPage = await timeClick(driver, '[data-testid="past-visits-next"]', FIRST_ROW_IS, second);
      if (run < WARM_UP) continue;
      times.get('past visits, first page')!.push(firstPage.painted);
      times.get('  its total')!.push(firstPage.later!);
      times.get('past visits, next page')!.push(nextPage.painted);
    }
    return times;
  } finally {
    await app.stop();
  }
}

it(`prints the record and the past visits on practices of ${YEARS.join(' and ')} years beside each other`, async () => {
  const practices: Array<Map<Screen, number[]>> = [];
  for (const years of YEARS) practices.push(await measurePractice(years));
  const lines = SCREENS.map((screen) => {
    const base = median(practices[0].get(screen)!);
    const cells = practices.map((p) => summary(p.get(screen)!).padEnd(38));
    const last = median(practices.at(-1)!.get(screen)!);
    const ratio = last / base;
    const met = screen === '  its total' ? '(no aim of its own)' : ratio <= AIM_RATIO && last < AIM_MS ? 'yes' : 'no';
    return `${screen.padEnd(34)}${cells.join('')}${ratio.toFixed(2)}×   ${met}`;
  });
  console.log(`\n${RUNS} clicks each after ${WARM_UP}, click to the frame drawing the result, median (95th percentile)
${''.padEnd(34)}${YEARS.map((y) => `${y} year${y === 1 ? '' : 's'}`.padEnd(38)).join('')}ratio   aim met (at most ${AIM_RATIO}× and under ${AIM_MS} ms)
${lines.join('\n')}`);
}, 1_800_000);
