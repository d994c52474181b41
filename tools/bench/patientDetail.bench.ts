// Patient record benchmark (a script, not a test): a patient with 2,000 visits, 300 consultations
// and 10,000 activity entries; the time from the click on the name in the patient list to the
// animation frame that draws the record with its activity, measured in the page, beside the same
// data-store reads alone: the statements of the record's reads through the page bridge, in the
// record's two waves (the patient, its visits, its last assessment and guardians together, then the
// newest activity and its count together), just before and just after each click, so that both
// see the same warm cache and the same load of the machine. The patient has no visit in progress,
// so no visit is read. Aim: the record within one frame (16 ms) of the reads.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/patientDetail.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { recordReadWaves } from './recordReads';

const VISITS = 2_000;
const CONSULTATIONS = 300;
const ACTIVITIES = 10_000;
const CLICKS = 30;
const WARM_UP = 5;

/** The patient, its visits (all ended, a day apart, with three events each), its consultations
 *  (each with its findings and two events) and the rest of its events on the patient itself. */
async function fillRecord(driver: WebDriver): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id, device_id)
     VALUES (1, 'John', 'Smith', 'P-1', '2015-05-03', 'male', '069 000 000', 'Tirana', 'bench-p', 'bench')`,
  );
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
     INSERT INTO sessions (patient_id, patient_sync_id, status, started_at, ended_at, sync_id, device_id)
     SELECT 1, 'bench-p', 'active',
            strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i + 1) || ' days'),
            strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i + 1) || ' days', '+30 minutes'),
            printf('bench-s-%d', i), 'bench' FROM n`,
    [VISITS],
  );
  await runSql(
    driver,
    `INSERT INTO session_services (session_id, session_sync_id, name, price, kind, status, sync_id, device_id)
     SELECT id, sync_id, 'Consultation', 30, 'consultation', 'final', 'bench-ss-' || id, 'bench'
       FROM sessions ORDER BY id LIMIT $1`,
    [CONSULTATIONS],
  );
  await runSql(
    driver,
    `INSERT INTO general_consultation_service (session_service_id, session_id, subjective, assessment, plan)
     SELECT id, session_id, 'Cough for three days', 'Upper respiratory infection', 'Rest and fluids' FROM session_services`,
  );
  const events = [
    ["'session'", "s.sync_id", "'session.created'", 'sessions s'],
    ["'session'", "s.sync_id", "'session.checked_in'", 'sessions s'],
    ["'session'", "s.sync_id", "'session.checked_out'", 'sessions s'],
    ["'session_service'", "s.sync_id", "'session_service.added'", 'session_services s'],
    ["'session_service'", "s.sync_id", "'session_service.finalized'", 'session_services s'],
  ];
  for (const [entity, syncId, type, from] of events) {
    await runSql(
      driver,
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
       SELECT ${entity}, ${syncId}, ${type}, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || s.id || ' hours'),
              '{"name":"Consultation"}', 'bench', ${type} || '-' || s.id FROM ${from}`,
    );
  }
  const [{ n }] = (await runSql(driver, 'SELECT COUNT(*) AS n FROM activities')) as Array<{ n: number }>;
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
     INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
     SELECT 'patient', 'bench-p', 'patient.demographics_updated', strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' minutes'),
            '{}', 'bench', 'bench-a-' || i FROM n`,
    [ACTIVITIES - Number(n)],
  );
}

const WAVES = recordReadWaves(1);

interface Timed {
  committed: number;
  painted: number;
}

// Clicks the name and watches the page until the record shows its activity; the next animation
// frame is the one that draws it.
const CLICK = `
  const done = arguments[0];
  const started = performance.now();
  const observer = new MutationObserver(() => {
    const record = document.querySelector('[data-testid="patient-detail"]');
    if (!record || record.style.display === 'none' || document.querySelectorAll('[data-testid="activity-row"]').length !== 8) return;
    const committed = performance.now() - started;
    observer.disconnect();
    requestAnimationFrame(() => done({ committed, painted: performance.now() - started }));
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true });
  document.querySelector('[data-testid="patient-name"]').click();`;

const ALONE = `
  const [waves, done] = arguments;
  const started = performance.now();
  (async () => {
    for (const wave of waves) {
      await Promise.all(wave.map((statement) => window.__host.invoke('sql.select', { db: 'sqlite:patients.db', ...statement })));
    }
  })().then(() => done({ ms: performance.now() - started }), (e) => done({ error: String(e) }));`;

const median = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
function summary(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  return `${median(times).toFixed(1)} ms (95th percentile ${sorted[Math.ceil(0.95 * sorted.length) - 1].toFixed(1)} ms)`;
}

it('prints the time from the name click to the record drawn beside the same reads alone', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-patients');
    await fillRecord(driver);

    const alone = async () => {
      const result = await driver.executeAsyncScript<{ ms: number; error?: string }>(ALONE, WAVES);
      if (result.error) throw new Error(result.error);
      return result.ms;
    };

    const screen: number[] = [];
    const committed: number[] = [];
    const baseline: number[] = [];
    for (let click = 0; click < CLICKS + WARM_UP; click += 1) {
      await clickTestId(driver, 'nav-sidebar-patients');
      await waitForTestId(driver, 'patient-name');
      const before = await alone();
      const timed = await driver.executeAsyncScript<Timed>(CLICK);
      const after = await alone();
      if (click < WARM_UP) continue;
      screen.push(timed.painted);
      committed.push(timed.committed);
      baseline.push(before, after);
    }

    console.log(`\nA patient with ${VISITS} visits, ${CONSULTATIONS} consultations and ${ACTIVITIES} activity entries, ${CLICKS} clicks on the name in the patient list, median
  click to the frame drawing the record                 ${summary(screen)}
    of which to the record in the page                  ${summary(committed)}
  the same reads alone (4, then 2 requests)             ${summary(baseline)}
  difference of the medians                             ${(median(screen) - median(baseline)).toFixed(1)} ms   (aim: at most 16 ms)`);
  } finally {
    await app.stop();
  }
}, 600_000);
