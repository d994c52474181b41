// The pediatric module in the real program, in Albanian, for a child of three months: the visit
// form's decimal comma, the doses ticked and recorded on the local date at finalising, the
// patient's timeline, and a vaccine added in the settings window's schedule editor reaching the
// next pediatric form before it is deleted again.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, expect, it } from 'vitest';
import { ONBOARDED, byTestId, clickTestId, hasTestId, runSql, selectRows as rows, start, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { pickFromCatalogue } from './support/pick-from-catalogue';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

/** Today and the date of birth of a child three months old today, both local. */
const localDates = (driver: WebDriver) =>
  driver.executeScript<{ today: string; born: string }>(`
    const pad = (n) => String(n).padStart(2, '0');
    const text = (d) => d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());
    const now = new Date();
    let born = new Date(now.getFullYear(), now.getMonth() - 3, now.getDate());
    if (born.getDate() !== now.getDate()) born = new Date(now.getFullYear(), now.getMonth() - 2, 1);
    return { today: text(now), born: text(born) };`);

async function openVisit(driver: WebDriver, today: string): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-schedule');
  await clickTestId(driver, `chip-${today}-07:00`);
  await clickTestId(driver, 'session-popover-open');
  await waitForTestId(driver, 'session-detail');
}

async function addCheckup(driver: WebDriver): Promise<number> {
  await clickTestId(driver, 'visit-add-service');
  await pickFromCatalogue(driver, 'Kontroll');
  await waitForTestId(driver, 'pediatric-visit-form');
  await waitForTestId(driver, 'vaccines-given');
  const [{ id }] = await rows<{ id: number }>(driver, 'SELECT MAX(id) AS id FROM session_services');
  return id;
}

/** Each vaccine of the checklist with its doses as label, ticked (x) or not (-), locked (L). */
const checklist = (driver: WebDriver) =>
  driver.executeScript<string[][]>(`
    return [...document.querySelectorAll('[data-testid="vaccine-group"]')].map((group) => [group.dataset.vaccine,
      ...[...group.querySelectorAll('[data-testid="vaccine-dose"]')].map((box) =>
        box.closest('.mantine-Checkbox-root').innerText.trim() + (box.checked ? 'x' : '-') + (box.disabled ? 'L' : ''))]);`);
const tick = (driver: WebDriver, vaccine: string, dose: number) =>
  driver.executeScript(
    `document.querySelector('[data-testid="vaccine-group"][data-vaccine="' + arguments[0] + '"] [data-dose="' + arguments[1] + '"]').click()`,
    vaccine,
    dose,
  );

async function switchToWindow(driver: WebDriver, label: string): Promise<void> {
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes(label), 15_000, `no window ${label}`);
  await driver.switchTo().window(label);
}
const scheduleCards = (driver: WebDriver) =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid="schedule-card"]')].map((c) => c.dataset.vaccine)`);

it('records a checkup\u2019s weight and doses, shows them on the timeline, and follows the schedule editor', async () => {
  app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' }, language: 'sq', tz: 'Europe/Tirane' });
  const { driver } = app;
  const { today, born } = await localDates(driver);
  await runSql(driver, `INSERT INTO services (name, price, duration_minutes, capture_kind) VALUES ('Kontroll', 20, 30, 'pediatric')`);
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id) VALUES (1, 'Ema', 'Krasniqi', 'P-1', $1, 'female', '+355 69 001', 'Tirana', 'patient-1')`,
    [born],
  );
  await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at, scheduled_duration_minutes, started_at, sync_id) VALUES (1, 'active', $1, 15, $2, 'visit-1')`, [
    `${today}T07:00`,
    new Date().toISOString(),
  ]);

  // A decimal comma in the weight is shown and saved as a full stop.
  await openVisit(driver, today);
  const itemId = await addCheckup(driver);
  await byTestId(driver, 'pediatric-weightKg').sendKeys('3,5');
  expect(await byTestId(driver, 'pediatric-weightKg').getAttribute('value')).toBe('3.5');
  await driver.wait(
    async () => (await rows<{ weight_kg: string }>(driver, 'SELECT weight_kg FROM pediatric_consultation_service WHERE session_service_id = $1', [itemId]))[0]?.weight_kg === '3.5',
    10_000,
    'the draft does not hold 3.5',
  );

  // Two doses ticked, finalised and shown locked on reopening; recorded on the local date.
  await tick(driver, 'Hepatiti B (HepB)', 1);
  await tick(driver, 'Rotavirusi (RV)', 2);
  await clickTestId(driver, 'service-form-finalize');
  await waitForTestId(driver, 'session-detail');
  await driver.wait(async () => (await rows(driver, 'SELECT 1 FROM pediatric_vaccinations')).length === 2, 10_000);
  expect(await rows(driver, 'SELECT patient_id, vaccine_key, dose_number, administered_at FROM pediatric_vaccinations ORDER BY id')).toEqual([
    { patient_id: 1, vaccine_key: 'Hepatiti B (HepB)', dose_number: 1, administered_at: today },
    { patient_id: 1, vaccine_key: 'Rotavirusi (RV)', dose_number: 2, administered_at: today },
  ]);
  await driver.executeScript(
    `document.querySelector('[data-testid="visit-item"][data-item-id="' + arguments[0] + '"] [data-testid="visit-item-open"]').click()`,
    itemId,
  );
  await waitForTestId(driver, 'vaccines-given');
  const reopened = await checklist(driver);
  expect(reopened.find((g) => g[0] === 'Hepatiti B (HepB)')).toEqual(['Hepatiti B (HepB)', 'Doza 1xL', 'Doza 2-L', 'Doza 3-L']);
  expect(reopened.find((g) => g[0] === 'Rotavirusi (RV)')).toEqual(['Rotavirusi (RV)', 'Doza 1-L', 'Doza 2xL', 'Doza 3-L']);
  await clickTestId(driver, 'service-form-back');

  // The timeline of the record.
  await openRecord(driver, 'Ema Krasniqi');
  await waitForTestId(driver, 'timeline-strip');
  const strip = await driver.executeScript<{ width: number; labels: Record<string, string>; badges: Record<string, string> }>(`
    const markers = [...document.querySelectorAll('[data-testid="timeline-marker"]')];
    return {
      width: document.querySelector('[data-testid="timeline-strip"]').offsetWidth,
      labels: Object.fromEntries(markers.map((m) => [m.dataset.key, m.getAttribute('aria-label')])),
      badges: Object.fromEntries(markers.filter((m) => m.querySelector('[data-testid="timeline-marker-badge"]'))
        .map((m) => [m.dataset.key, m.querySelector('[data-testid="timeline-marker-badge"]').innerText])),
    };`);
  expect(strip.width).toBe(3475);
  expect(strip.labels['vaccine-0']).toContain(`Hepatiti B (HepB) · Doza 1 — më ${today}`);
  expect(strip.labels['vaccine-4']).toContain(`Rotavirusi (RV) · Doza 2 — më ${today}`);
  expect(strip.badges['vaccine-2']).toBe('×5');
  expect(Object.keys(strip.badges).filter((key) => key.startsWith('checkup-'))).toEqual([]);

  // A vaccine added in the settings window reaches the next pediatric form; then it is deleted.
  await clickTestId(driver, 'nav-sidebar-settings');
  await switchToWindow(driver, 'settings');
  await clickTestId(driver, 'settings-nav-modules');
  await clickTestId(driver, 'modules-tab-pediatrics');
  await waitForTestId(driver, 'pediatric-settings-section');
  await clickTestId(driver, 'schedule-add-vaccine');
  await waitForTestId(driver, 'schedule-dialog-name');
  await byTestId(driver, 'schedule-dialog-name').sendKeys('Test');
  // The field starts at 0: emptied as an edit would reach the page, then typed into.
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="schedule-dialog-due"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '');
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
  );
  await byTestId(driver, 'schedule-dialog-due').sendKeys('3');
  await clickTestId(driver, 'schedule-dialog-save');
  await driver.wait(async () => (await scheduleCards(driver)).includes('Test'), 10_000, 'no card for Test');
  expect(await rows(driver, `SELECT dose_number, due_months, sort_order FROM pediatric_vaccine_schedule WHERE vaccine_name = 'Test'`)).toEqual([
    { dose_number: 1, due_months: 3, sort_order: 9 },
  ]);

  await switchToWindow(driver, 'main');
  await openVisit(driver, today);
  await addCheckup(driver);
  expect((await checklist(driver)).find((g) => g[0] === 'Test')).toEqual(['Test', 'Doza 1-']);

  await switchToWindow(driver, 'settings');
  await driver.executeScript(`document.querySelector('[data-testid="schedule-card"][data-vaccine="Test"] [data-testid="schedule-delete-vaccine"]').click()`);
  await clickTestId(driver, 'schedule-delete-confirm');
  await driver.wait(async () => !(await scheduleCards(driver)).includes('Test'), 10_000, 'the card for Test stays');
  expect(await hasTestId(driver, 'schedule-card')).toBe(true);
}, 180_000);
