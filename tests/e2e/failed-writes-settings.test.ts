// Writes of the settings window that fail in the real program, in English: the settings window's
// own database connection is switched to refuse every write (as a full disk or a read-only file
// would) while the clinic details are saved, the barcode switch is turned, a service is added and
// a vaccine is deleted from the schedule. Each failure shows its message and nothing is stored;
// the screen stays where it was, and the barcode switch, which shows its new state at once, shows
// the stored one again. With writes allowed again the same action goes through.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { acceptMessageBox } from './shell/message-box';
import { ONBOARDED, clickTestId, hasTestId, readSetting, refuseWrites, selectRows, start, textOf, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { setInput } from './support/set-input';

let app: LaunchedApp | undefined;
let driver: WebDriver;

/** The settings page's connection (the one runSql reaches from it) refuses writes. */
const count = async (query: string) => (await selectRows<{ n: number }>(driver, query))[0].n;
const disabled = async (id: string) =>
  driver.executeScript<boolean>(`return document.querySelector('[data-testid="${id}"]').disabled`);
const value = (id: string) => driver.executeScript<string>(`return document.querySelector('[data-testid="${id}"]').value`);
const checked = (id: string) => driver.executeScript<boolean>(`return document.querySelector('[data-testid="${id}"]').checked`);

beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, clinic_name: 'Old name', module_pediatrics: 'true' }, language: 'en', tz: 'Europe/Tirane' });
  driver = app.driver;
  await clickTestId(driver, 'nav-sidebar-settings');
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
  await driver.switchTo().window('settings');
  await waitForTestId(driver, 'clinic-field-clinicName');
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

it('tells of each refused write of the settings window, and goes through once writes are allowed', async () => {
  // The clinic details: no saved mark, Save usable, the typed name kept and the stored one unchanged.
  await driver.wait(async () => (await value('clinic-field-clinicName')) === 'Old name', 10_000, 'the stored name does not show');
  await setInput(driver, 'clinic-field-clinicName', 'Klinika Ana');
  await refuseWrites(driver, true);
  await clickTestId(driver, 'clinic-save');
  expect(await acceptMessageBox(driver)).toBe('Failed to save changes. Please try again.');
  expect(await disabled('clinic-save')).toBe(false);
  expect(await hasTestId(driver, 'clinic-saved')).toBe(false);
  expect(await value('clinic-field-clinicName')).toBe('Klinika Ana');
  expect(await readSetting(driver, 'clinic_name')).toBe('Old name');
  await refuseWrites(driver, false);
  await clickTestId(driver, 'clinic-save');
  await driver.wait(async () => (await textOf(driver, 'clinic-saved')) === 'Saved ✓', 10_000, 'no saved mark');
  expect(await readSetting(driver, 'clinic_name')).toBe('Klinika Ana');

  // The barcode switch, written the moment it is turned: refused, it is seen off again, as stored.
  await clickTestId(driver, 'settings-nav-pdf');
  await waitForTestId(driver, 'pdf-barcode');
  await refuseWrites(driver, true);
  await clickTestId(driver, 'pdf-barcode');
  expect(await acceptMessageBox(driver)).toBe('Failed to save changes. Please try again.');
  expect(await readSetting(driver, 'pdf_show_barcode')).toBe(null);
  await driver.wait(async () => !(await checked('pdf-barcode')), 10_000, 'the switch still shows on');
  await refuseWrites(driver, false);
  await clickTestId(driver, 'pdf-barcode');
  await driver.wait(async () => (await readSetting(driver, 'pdf_show_barcode')) === 'true', 10_000, 'the switch is not stored');
  expect(await checked('pdf-barcode')).toBe(true);

  // A new service: the dialog stays with its entries; the same press then adds it.
  await clickTestId(driver, 'settings-nav-manage');
  await waitForTestId(driver, 'service-row');
  const services = await count('SELECT COUNT(*) AS n FROM services');
  await clickTestId(driver, 'service-create');
  await setInput(driver, 'service-dialog-name', 'Ultrasound');
  await refuseWrites(driver, true);
  await clickTestId(driver, 'service-dialog-submit');
  expect(await acceptMessageBox(driver)).toBe('Failed to add the service. Please try again.');
  await driver.wait(async () => !(await disabled('service-dialog-submit')), 10_000);
  expect(await value('service-dialog-name')).toBe('Ultrasound');
  expect(await count('SELECT COUNT(*) AS n FROM services')).toBe(services);
  await refuseWrites(driver, false);
  await clickTestId(driver, 'service-dialog-submit');
  await driver.wait(async () => !(await hasTestId(driver, 'service-dialog')), 10_000, 'the dialog stays open');
  expect(await count(`SELECT COUNT(*) AS n FROM services WHERE name = 'Ultrasound'`)).toBe(1);

  // A vaccine of the schedule: the confirmation stays, the doses stay listed and stored.
  await clickTestId(driver, 'settings-nav-modules');
  await clickTestId(driver, 'modules-tab-pediatrics');
  await waitForTestId(driver, 'schedule-card');
  const doses = `SELECT COUNT(*) AS n FROM pediatric_vaccine_schedule WHERE deleted_at IS NULL`;
  const before = await count(doses);
  await driver.executeScript(`document.querySelector('[data-testid="schedule-card"] [data-testid="schedule-delete-vaccine"]').click()`);
  await waitForTestId(driver, 'schedule-delete-confirm');
  await refuseWrites(driver, true);
  await clickTestId(driver, 'schedule-delete-confirm');
  expect(await acceptMessageBox(driver)).toBe('Failed to delete from the schedule. Please try again.');
  expect(await hasTestId(driver, 'schedule-delete-dialog')).toBe(true);
  expect(await count(doses)).toBe(before);
  await refuseWrites(driver, false);
  await clickTestId(driver, 'schedule-delete-confirm');
  await driver.wait(async () => !(await hasTestId(driver, 'schedule-delete-dialog')), 10_000, 'the confirmation stays open');
  expect(await count(doses)).toBeLessThan(before);
}, 120_000);
