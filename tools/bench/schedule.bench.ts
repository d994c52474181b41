// Schedule benchmark (a script, not a test): a week of 700 bookings on the schedule grid; the
// time from pressing next (or previous) to the animation frame that draws the new week's chips,
// measured in the page, beside the range's data call alone (the statement of
// getScheduledSessions, asked for through the page bridge just before and just after each press,
// so both see the same warm cache and the same load of the machine). Aim: the redraw within one
// frame (16 ms) of the call.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/schedule.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { scheduledSessionsStatement } from '../../ui/data/testing/statements';

const PER_WEEK = 700;
const PRESSES = 40;
const WARM_UP = 6;

/** This week's Monday and the next one, as the page's clock sees them. */
async function mondays(driver: WebDriver): Promise<[string, string]> {
  return driver.executeScript(`
    const pad = (n) => String(n).padStart(2, '0');
    const iso = (d) => d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());
    const d = new Date();
    const monday = new Date(d.getFullYear(), d.getMonth(), d.getDate() - ((d.getDay() + 6) % 7));
    return [iso(monday), iso(new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 7))];`);
}

/** 700 bookings in each of the two weeks: 100 a day over the 52 slots of 07:00 to 19:45, so that
 *  most slots hold two visits, some of them 30 minutes long. */
async function fillWeeks(driver: WebDriver, monday: string): Promise<void> {
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49)
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id, device_id)
     SELECT 'Patient', printf('No %d', i), printf('S%08d', i), '1990-01-01', 'female', '069 000 000', 'Tirana', printf('bench-p-%d', i), 'bench' FROM n`,
  );
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 * 2 - 1)
     INSERT INTO sessions (patient_id, status, scheduled_at, scheduled_duration_minutes, sync_id, device_id)
     SELECT (SELECT MIN(id) FROM patients) + i % 50, 'scheduled',
            date($2, '+' || ((i / $1) * 7 + (i % $1) / 100) || ' days') || 'T' ||
              printf('%02d:%02d', 7 + ((i % 100) % 52) / 4, (((i % 100) % 52) % 4) * 15),
            CASE WHEN i % 3 = 0 THEN 30 ELSE 15 END, printf('bench-s-%d', i), 'bench'
       FROM n`,
    [PER_WEEK, monday],
  );
}

interface Timed { committed: number; painted: number }

// Presses the button and watches the page until the chip expected in the new week is there; the
// next animation frame is the one that draws it.
const PRESS = `
  const [button, chip, done] = arguments;
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (!document.querySelector('[data-testid="' + chip + '"]')) return;
    const committed = performance.now() - started;
    observer.disconnect();
    requestAnimationFrame(() => done({ committed, painted: performance.now() - started }));
  });
  observer.observe(document.body, { subtree: true, childList: true });
  document.querySelector('[data-testid="' + button + '"]').click();`;

const ALONE = `
  const [statement, done] = arguments;
  const started = performance.now();
  window.__host.invoke('sql.select', { db: 'sqlite:patients.db', ...statement }).then(
    (rows) => done({ ms: performance.now() - started, rows: rows.length }),
    (e) => done({ error: String(e) }),
  );`;

const median = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
function summary(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  return `${median(times).toFixed(1)} ms (95th percentile ${sorted[Math.ceil(0.95 * sorted.length) - 1].toFixed(1)} ms)`;
}

it('prints the time from pressing next to the week drawn beside the range query alone', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-schedule');
    const [thisMonday, nextMonday] = await mondays(driver);
    await fillWeeks(driver, thisMonday);
    await clickTestId(driver, 'nav-sidebar-schedule');
    await waitForTestId(driver, `chip-${thisMonday}-07:00`, 30_000);

    const alone = async (monday: string) => {
      const until = await driver.executeScript<string>(
        `const [y, m, d] = arguments[0].split('-').map(Number); const e = new Date(y, m - 1, d + 7);
         return e.getFullYear() + '-' + String(e.getMonth() + 1).padStart(2, '0') + '-' + String(e.getDate()).padStart(2, '0');`,
        monday,
      );
      const result = await driver.executeAsyncScript<{ ms: number; rows: number; error?: string }>(ALONE, scheduledSessionsStatement(monday, until));
      if (result.error) throw new Error(result.error);
      if (result.rows !== PER_WEEK) throw new Error(`the week of ${monday} holds ${result.rows} bookings`);
      return result.ms;
    };

    const screen: number[] = [];
    const committed: number[] = [];
    const baseline: number[] = [];
    for (let press = 0; press < PRESSES + WARM_UP; press += 1) {
      const [button, monday] = press % 2 === 0 ? ['calendar-next', nextMonday] : ['calendar-previous', thisMonday];
      const before = await alone(monday);
      const timed = await driver.executeAsyncScript<Timed>(PRESS, button, `chip-${monday}-07:00`);
      const after = await alone(monday);
      if (press < WARM_UP) continue;
      screen.push(timed.painted);
      committed.push(timed.committed);
      baseline.push(before, after);
    }

    console.log(`\n${PER_WEEK} bookings a week, ${PRESSES} presses of next and previous on the schedule's week view, median
  press to the frame drawing the new week            ${summary(screen)}
    of which to the chips in the page                ${summary(committed)}
  getScheduledSessions of that week alone            ${summary(baseline)}
  difference of the medians                          ${(median(screen) - median(baseline)).toFixed(1)} ms   (aim: at most 16 ms)`);
  } finally {
    await app.stop();
  }
}, 600_000);
