// Growth-chart window benchmark (a script, not a test): a child of 14 months with five checkups,
// each weighed and measured (weight, length and head circumference); the time from the click on
// the record's growth-chart button in the main window to the frame that draws the three charts in
// the new window, beside a window of about:blank asked for through the same host command in the
// same run (windowOpening.ts). Aim: at most 1.25 times the blank window.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/growthCharts.bench.ts
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { CHARTS_DRAWN, CHECKUPS } from './growthCheckups';
import { BLANK_WINDOWS_ENV, report, windowRounds } from './windowOpening';

const ROUNDS = 10;
const WARM_UP = 2;

it('prints the time from the growth-chart button to the three charts drawn beside a blank window', async () => {
  const app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' }, env: BLANK_WINDOWS_ENV });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-patients');
    const born = await driver.executeScript<string>(
      `const today = new Date();
       const born = new Date(today.getFullYear(), today.getMonth() - 14, Math.min(today.getDate(), 28));
       return born.getFullYear() + '-' + String(born.getMonth() + 1).padStart(2, '0') + '-' + String(born.getDate()).padStart(2, '0');`,
    );
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES (1, 'Arbër', 'Krasniqi', 'P-1', $1, 'male', '044 000 000', 'Prishtinë')`,
      [born],
    );
    for (const [i, [months, weight, length, head]] of CHECKUPS.entries()) {
      const visit = 100 + i;
      await runSql(
        driver,
        `INSERT INTO sessions (id, patient_id, status, started_at, ended_at)
         VALUES ($1, 1, 'active', strftime('%Y-%m-%dT12:00:00.000Z', $2, '+' || $3 || ' months'), strftime('%Y-%m-%dT12:00:00.000Z', $2, '+' || $3 || ' months'))`,
        [visit, born, months],
      );
      await runSql(driver, `INSERT INTO session_services (id, session_id, name, kind, status) VALUES ($1, $1, 'Kontroll', 'pediatric', 'final')`, [visit]);
      await runSql(
        driver,
        `INSERT INTO pediatric_consultation_service (session_service_id, session_id, weight_kg, length_cm, head_circumference_cm)
         VALUES ($1, $1, $2, $3, $4)`,
        [visit, String(weight), String(length), String(head)],
      );
    }
    await clickTestId(driver, 'nav-sidebar-patients');
    await clickTestId(driver, 'patient-name');
    await waitForTestId(driver, 'growth-chart-open');

    const rounds = await windowRounds(
      driver,
      { label: 'growth-chart-1', size: [720, 780], ask: { click: 'growth-chart-open' }, shown: { page: 'view=growth-chart', ready: CHARTS_DRAWN } },
      ROUNDS,
      WARM_UP,
    );
    console.log(report('The growth-chart window', 'the button to the three charts drawn', rounds, 1.25));
  } finally {
    await app.stop();
  }
}, 600_000);
