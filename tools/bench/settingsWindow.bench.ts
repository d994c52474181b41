// Settings window benchmark (a script, not a test): the time from the click on Settings in the main
// window's navigation to the frame that draws the clinic section with its stored values in the
// new settings window, beside a window of about:blank asked for through the same host command in
// the same run (windowOpening.ts). Aim: at most 1.25 times the blank window. In each window, once
// timed, also the time from the click on the services section to the frame that draws its loading
// state (or the editor) and to the frame that draws the catalogue's rows, measured in the page.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/settingsWindow.bench.ts
import { it } from 'vitest';
import { ONBOARDED, start, storeSettings, waitForTestId } from '../../tests/e2e/shell/page';
import { summary } from './timings';
import { BLANK_WINDOWS_ENV, report, windowRounds } from './windowOpening';

const ROUNDS = 10;
const WARM_UP = 2;

const CLINIC = {
  clinic_name: 'Klinika Pediatrike Ana',
  doctor_name: 'Ana Hoxha',
  doctor_title: 'Dr.',
  address: 'Rruga e Kavajës 12',
  city: 'Tiranë',
  phone: '069 123 4567',
  email: 'ana@example.com',
  clinic_open_time: '08:30',
  clinic_close_time: '17:30',
};

// Every field of the clinic section shows its stored value.
const FIELDS = Object.entries({
  clinicName: CLINIC.clinic_name,
  doctorName: CLINIC.doctor_name,
  doctorTitle: CLINIC.doctor_title,
  address: CLINIC.address,
  city: CLINIC.city,
  phone: CLINIC.phone,
  email: CLINIC.email,
  openTime: CLINIC.clinic_open_time,
  closeTime: CLINIC.clinic_close_time,
});
const CLINIC_SHOWN = FIELDS.map(
  ([field, value]) => `document.querySelector('[data-testid="clinic-field-${field}"]')?.value === ${JSON.stringify(value)}`,
).join(' && ');

// Clicks the services section and watches the page frame by frame.
const SERVICES = `
  const done = arguments[0];
  const started = performance.now();
  const times = {};
  const look = () => {
    const now = performance.now() - started;
    const pane = document.querySelector('[data-testid="settings-screen"][data-section="manage"]');
    if (times.pending === undefined && pane && pane.querySelector('[data-testid="settings-section-loading"], [data-testid="manage-section"]')) times.pending = now;
    if (pane && pane.querySelector('[data-testid="service-row"]')) return done({ pending: times.pending ?? now, rows: now });
    requestAnimationFrame(look);
  };
  document.querySelector('[data-testid="settings-nav-manage"]').click();
  requestAnimationFrame(look);`;

it('prints the time from Settings to the clinic section shown beside a blank window', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en', env: BLANK_WINDOWS_ENV });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-settings');
    await storeSettings(driver, CLINIC);
    const services = { pending: [] as number[], rows: [] as number[] };
    const rounds = await windowRounds(
      driver,
      { label: 'settings', size: [960, 700], ask: { click: 'nav-sidebar-settings' }, shown: { page: 'view=settings', ready: CLINIC_SHOWN } },
      ROUNDS,
      WARM_UP,
      async (counted) => {
        const timed = await driver.executeAsyncScript<{ pending: number; rows: number }>(SERVICES);
        if (!counted) return;
        services.pending.push(timed.pending);
        services.rows.push(timed.rows);
      },
    );
    console.log(report('The settings window', 'Settings to the clinic section with its values', rounds, 1.25));
    console.log(`  ${'then the services section: to its loading state'.padEnd(56)}${summary(services.pending)}
  ${'  and to the catalogue drawn'.padEnd(56)}${summary(services.rows)}`);
  } finally {
    await app.stop();
  }
}, 600_000);
