// Settings window benchmark (a script, not a test): the time from the click on Settings in the main
// window's navigation to the frame that draws the clinic section with its stored values in the
// new settings window, beside a window of about:blank asked for through the same host command in
// the same run (windowOpening.ts). Aim: at most 1.25 times the blank window.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/settingsWindow.bench.ts
import { it } from 'vitest';
import { ONBOARDED, start, storeSettings, waitForTestId } from '../../tests/e2e/shell/page';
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

it('prints the time from Settings to the clinic section shown beside a blank window', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en', env: BLANK_WINDOWS_ENV });
  const { driver } = app;
  try {
    await waitForTestId(driver, 'nav-sidebar-settings');
    await storeSettings(driver, CLINIC);
    const rounds = await windowRounds(
      driver,
      { label: 'settings', size: [960, 700], ask: { click: 'nav-sidebar-settings' }, shown: { page: 'view=settings', ready: CLINIC_SHOWN } },
      ROUNDS,
      WARM_UP,
    );
    console.log(report('The settings window', 'Settings to the clinic section with its values', rounds, 1.25));
  } finally {
    await app.stop();
  }
}, 600_000);
