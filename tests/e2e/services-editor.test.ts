// The services catalogue editor in the real program's settings window, in English and in a time
// zone east of UTC: the webview's own form check and the dialog's, the stored rows, renaming, the
// Type list with the pediatrics module off, and a deletion that the main window's booking dialog
// then follows.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, expect, it } from 'vitest';
import { ONBOARDED, byTestId, clickTestId, hasTestId, selectRows, start, textOf, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

async function switchToWindow(driver: WebDriver, label: string): Promise<void> {
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes(label), 15_000, `no window ${label}`);
  await driver.switchTo().window(label);
}

/** Each row's name, kind tag, length and price, as shown. */
const rows = (driver: WebDriver) =>
  driver.executeScript<Array<Array<string | null>>>(`
    return [...document.querySelectorAll('[data-testid="service-row"]')].map((row) =>
      ['service-row-name', 'service-row-tag', 'service-row-duration', 'service-row-price'].map(
        (id) => row.querySelector('[data-testid="' + id + '"]')?.innerText.trim() ?? null));`);

/** Clicks a button of the row whose name is given. */
const clickInRow = (driver: WebDriver, name: string, id: string) =>
  driver.executeScript(
    `[...document.querySelectorAll('[data-testid="service-row"]')]
       .find((row) => row.querySelector('[data-testid="service-row-name"]').innerText.trim() === arguments[0])
       .querySelector('[data-testid="' + arguments[1] + '"]').click()`,
    name,
    id,
  );

/** Empties a text entry as a person's edit would reach the page, then types the text. */
async function retype(driver: WebDriver, id: string, text: string): Promise<void> {
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="${id}"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '');
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
  );
  if (text !== '') await byTestId(driver, id).sendKeys(text);
}

const optionTexts = (driver: WebDriver, id: string) =>
  driver.executeScript<string[]>(`return [...document.querySelector('[data-testid="${id}"]').options].map((o) => o.textContent)`);
const choose = async (driver: WebDriver, id: string, value: string) =>
  (await byTestId(driver, id)).findElement({ css: `option[value="${value}"]` }).then((option) => option.click());
const dialogText = (driver: WebDriver) => textOf(driver, 'service-dialog');
const submit = (driver: WebDriver) => clickTestId(driver, 'service-dialog-submit');
const validity = (driver: WebDriver, id: string) =>
  driver.executeScript<{ valueMissing: boolean }>(
    `const v = document.querySelector('[data-testid="${id}"]').validity; return { valueMissing: v.valueMissing };`,
  );

interface StoredService {
  name: string;
  icon: string;
  color: string;
  price: number;
  duration_minutes: number;
  capture_kind: string;
  deleted_at: string | null;
}
const stored = (driver: WebDriver) =>
  selectRows<StoredService>(driver, 'SELECT name, icon, color, price, duration_minutes, capture_kind, deleted_at FROM services ORDER BY id');

it('keeps the catalogue in the settings window, and the booking dialog follows a deletion', async () => {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  const { driver } = app;
  await clickTestId(driver, 'nav-sidebar-settings');
  await switchToWindow(driver, 'settings');
  await clickTestId(driver, 'settings-nav-manage');
  await waitForTestId(driver, 'service-row');
  expect(await rows(driver)).toEqual([['Konsultë', 'Consultation', '15 min', null]]);

  // The webview's own check stops an empty name; blanks and a negative price reach the dialog.
  await clickTestId(driver, 'service-create');
  await waitForTestId(driver, 'service-dialog');
  await submit(driver);
  expect((await validity(driver, 'service-dialog-name')).valueMissing).toBe(true);
  expect(await dialogText(driver)).not.toContain('Required');
  await byTestId(driver, 'service-dialog-name').sendKeys('   ');
  await submit(driver);
  await driver.wait(async () => (await dialogText(driver))?.includes('Required'), 5_000, 'no "Required" under the name');
  await retype(driver, 'service-dialog-name', '  Ultrasound  ');
  await byTestId(driver, 'service-dialog-price').sendKeys('-1');
  await submit(driver);
  await waitForTestId(driver, 'service-dialog-price-error');
  expect(await textOf(driver, 'service-dialog-price-error')).toBe('Enter a valid amount: 0 or more, at most two decimals.');
  expect(await stored(driver)).toHaveLength(1);

  await clickTestId(driver, 'service-icon-scan');
  await clickTestId(driver, 'service-color-teal');
  await retype(driver, 'service-dialog-price', '12.5');
  await choose(driver, 'service-dialog-duration', '30');
  expect(await optionTexts(driver, 'service-dialog-type')).toEqual(['General Service', 'General Consultation']);
  await choose(driver, 'service-dialog-type', 'simple');
  await submit(driver);
  await driver.wait(async () => !(await hasTestId(driver, 'service-dialog')), 10_000, 'the dialog stays open');
  expect(await rows(driver)).toEqual([
    ['Konsultë', 'Consultation', '15 min', null],
    ['Ultrasound', null, '30 min', '€12.5'],
  ]);
  expect((await stored(driver))[1]).toEqual({
    name: 'Ultrasound',
    icon: 'scan',
    color: 'teal',
    price: 12.5,
    duration_minutes: 30,
    capture_kind: 'simple',
    deleted_at: null,
  });

  // Renamed, it moves to its place in name order and keeps its kind; editing has no Type list.
  await clickInRow(driver, 'Ultrasound', 'service-row-edit');
  await waitForTestId(driver, 'service-dialog');
  expect(await hasTestId(driver, 'service-dialog-type')).toBe(false);
  await retype(driver, 'service-dialog-name', 'Abdominal ultrasound');
  await submit(driver);
  await driver.wait(async () => (await rows(driver))[0][0] === 'Abdominal ultrasound', 10_000, 'the renamed service is not first');
  expect((await stored(driver))[1]).toMatchObject({ name: 'Abdominal ultrasound', capture_kind: 'simple', price: 12.5 });

  await clickInRow(driver, 'Abdominal ultrasound', 'service-row-delete');
  await waitForTestId(driver, 'delete-service-dialog');
  // The edit dialog may still be closing beside it: wait until the confirmation's title is the only one.
  const titles = () => driver.executeScript<string[]>('return [...document.querySelectorAll(".mantine-Modal-title")].map((t) => t.innerText)');
  await driver.wait(async () => (await titles()).length === 1, 10_000, 'the edit dialog did not close');
  expect(await titles()).toEqual(['Delete service?']);
  await clickTestId(driver, 'delete-service-confirm');
  await driver.wait(async () => (await rows(driver)).length === 1, 10_000, 'the deleted service is still listed');
  expect((await stored(driver))[1].deleted_at).not.toBeNull();

  // The main window's booking dialog reads the catalogue at its next opening.
  await driver.switchTo().window('main');
  await clickTestId(driver, 'nav-sidebar-schedule');
  await waitForTestId(driver, 'schedule-calendar');
  await clickTestId(driver, 'calendar-view-3day');
  const tomorrow = await driver.executeScript<string>(`
    const d = new Date(); d.setDate(d.getDate() + 1);
    const pad = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());`);
  await clickTestId(driver, `slot-${tomorrow}-11:30`);
  await waitForTestId(driver, 'schedule-visit-service');
  await driver.wait(async () => (await optionTexts(driver, 'schedule-visit-service')).length > 1, 10_000, 'no services offered');
  expect(await optionTexts(driver, 'schedule-visit-service')).toEqual(['No service', 'Konsultë (15 min)']);
}, 120_000);
