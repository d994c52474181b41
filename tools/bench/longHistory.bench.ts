// Long texts benchmark (a script, not a test): a patient whose medical history is 50 MB, in its row
// and in its "patient.created" event, as a backup brings it. Prints the time from the click on the
// name in the patient list to the animation frame that draws the record with its activity, and the
// longest the page went without running a task meanwhile, beside the record's reads alone through
// the page bridge (the same two waves, just before each click); then the time from Show all to
// the frame that draws the whole text, beside the read of the whole patient alone. Aim: the record
// within 1 s of the click, the page never unanswered for more than 200 ms.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/longHistory.bench.ts
// (LONG_HISTORY_MB=5 for another size.)
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { patientByIdStatement } from '../../ui/data/testing/statements';
import { recordReadWaves } from './recordReads';
import { median, summary } from './timings';

const SIZE = Number(process.env.LONG_HISTORY_MB ?? 50) * 1_000_000;
const CLICKS = 10;
const WARM_UP = 2;

async function fillRecord(driver: WebDriver): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id, device_id, medical_history)
     VALUES (1, 'Long', 'History', 'P-1', '1970-05-03', 'male', '069 000 000', 'Tirana', 'bench-p', 'bench',
             substr(replace(hex(zeroblob($1 / 160 + 1)), '0', 'Hipertension arteriale e kontrolluar me medikamente, kontroll çdo tre muaj te mjeku.' || char(10)), 1, $1))`,
    [SIZE],
  );
  await runSql(
    driver,
    `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
     SELECT 'patient', sync_id, 'patient.created', '2026-01-01 10:00:00',
            json_object('firstName', first_name, 'lastName', last_name, 'medicalHistory', medical_history), 'bench', 'bench-created'
       FROM patients WHERE id = 1`,
  );
}

const WAVES = recordReadWaves(1);

interface Timed {
  painted: number;
  longestGap: number;
}

// Clicks (or presses) the element and watches the page until `shown()` holds; the next animation
// frame is the one that draws it. A timer every 10 ms measures the longest the page was busy.
const WATCH = `
  const [selector, shown, done] = arguments;
  const started = performance.now();
  let last = started;
  let longestGap = 0;
  let watching = true;
  const beat = () => {
    const now = performance.now();
    longestGap = Math.max(longestGap, now - last);
    last = now;
    if (watching) setTimeout(beat, 10);
  };
  setTimeout(beat, 10);
  const ready = new Function(shown);
  const observer = new MutationObserver(() => {
    if (!ready()) return;
    observer.disconnect();
    requestAnimationFrame(() => {
      const painted = performance.now() - started;
      setTimeout(() => {
        watching = false;
        done({ painted, longestGap });
      }, 20);
    });
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  document.querySelector(selector).click();`;

const RECORD_SHOWN = `
  const record = document.querySelector('[data-testid="patient-detail"]');
  return Boolean(record && record.style.display !== 'none' && document.querySelector('[data-testid="activity-row"]'));`;
const WHOLE_SHOWN = `return Boolean(document.querySelector('[data-testid="whole-text"]'));`;

const ALONE = `
  const [waves, done] = arguments;
  const started = performance.now();
  (async () => {
    for (const wave of waves) {
      await Promise.all(wave.map((statement) => window.__host.invoke('sql.select', { db: 'sqlite:patients.db', ...statement })));
    }
  })().then(() => done({ ms: performance.now() - started }), (e) => done({ error: String(e) }));`;

it('prints the time from the name click to the record drawn, and from Show all to the whole text, beside their reads', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-patients');
    await fillRecord(driver);
    const alone = async (waves: unknown[][]) => {
      const result = await driver.executeAsyncScript<{ ms: number; error?: string }>(ALONE, waves);
      if (result.error) throw new Error(result.error);
      return result.ms;
    };

    const record: Timed[] = [];
    const whole: Timed[] = [];
    const reads: number[] = [];
    const wholeReads: number[] = [];
    for (let click = 0; click < CLICKS + WARM_UP; click += 1) {
      await clickTestId(driver, 'nav-sidebar-patients');
      await waitForTestId(driver, 'patient-name');
      const before = await alone(WAVES);
      const opened = await driver.executeAsyncScript<Timed>(WATCH, '[data-testid="patient-name"]', RECORD_SHOWN);
      const wholeBefore = await alone([[patientByIdStatement(1)]]);
      const shown = await driver.executeAsyncScript<Timed>(WATCH, '[data-testid="detail-show-all"]', WHOLE_SHOWN);
      await driver.executeScript(`document.querySelector('[data-testid="whole-text"]').dispatchEvent(
        new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))`);
      await driver.wait(async () => (await driver.findElements({ css: '[data-testid="whole-text"]' })).length === 0, 10_000);
      if (click < WARM_UP) continue;
      record.push(opened);
      whole.push(shown);
      reads.push(before);
      wholeReads.push(wholeBefore);
    }

    const painted = (times: Timed[]) => summary(times.map((t) => t.painted));
    const gaps = (times: Timed[]) => `${median(times.map((t) => t.longestGap)).toFixed(0)} ms, at most ${Math.max(...times.map((t) => t.longestGap)).toFixed(0)} ms`;
    console.log(`\nA patient with a medical history of ${SIZE / 1_000_000} MB, ${CLICKS} clicks on the name in the patient list, median
  click to the frame drawing the record                 ${painted(record)}   (aim: within 1000 ms)
    longest the page was busy meanwhile                 ${gaps(record)}   (aim: at most 200 ms)
  the record's reads alone (4, then 2 requests)         ${summary(reads)}
  Show all to the frame drawing the whole text          ${painted(whole)}
    longest the page was busy meanwhile                 ${gaps(whole)}
  the whole patient's read alone                        ${summary(wholeReads)}`);
  } finally {
    await app.stop();
  }
}, 900_000);
