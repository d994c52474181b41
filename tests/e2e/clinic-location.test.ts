// The clinic location block in the real program's settings window, against the program's own Maps
// commands, which answer that Maps is not configured: verify tells the failure, typing shows the
// busy row only while a lookup is pending, and the map picker shows its not-configured state
// without fetching the map script.
import { until, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, attributeOf, byTestId, clickTestId, hasTestId, readSetting, start, textOf, waitForTestId } from './shell/page';
import { openSettingsWindow } from './shell/settings-window';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp;
let driver: WebDriver;

beforeAll(async () => {
  app = await start({ language: 'en', settings: { ...ONBOARDED, clinic_name: 'Klinika Ana', address: 'Rr', city: 'Tirana' } });
  driver = app.driver;
  await waitForTestId(driver, 'nav-sidebar-home');
  await openSettingsWindow(app);
  // The clinic section shows its fields once its stored values are in.
  await driver.wait(
    async () => (await driver.executeScript<string>(`return document.querySelector('[data-testid="clinic-field-address"]')?.value`)) === 'Rr',
    10_000,
    'the stored address does not show',
  );
}, 60_000);
afterAll(async () => {
  await app?.stop();
});

const LOCATION_KEYS = ['clinic_location_lat', 'clinic_location_lng', 'clinic_location_formatted_address'];
const storedLocation = async () => Promise.all(LOCATION_KEYS.map((key) => readSetting(driver, key)));

describe('the clinic location without a Maps key', () => {
  it('verify tells that the lookup failed and offers the buttons again', async () => {
    await clickTestId(driver, 'location-verify');
    await driver.wait(until.alertIsPresent(), 10_000, 'no message box');
    const alert = driver.switchTo().alert();
    expect(await alert.getText()).toBe('Could not look up the location. Please try again.');
    await alert.accept();
    await waitForTestId(driver, 'location-verify');
    expect(await hasTestId(driver, 'location-pick-on-map')).toBe(true);
    expect(await storedLocation()).toEqual([null, null, null]);
  });

  it('typing shows the busy row only while a lookup is pending, and never a suggestion', async () => {
    await driver.executeScript(`
      window.__locationRows = [];
      new MutationObserver(() => {
        const list = document.querySelector('[data-testid="location-suggestions"]');
        window.__locationRows.push(list ? list.innerText.trim() : null);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
    await byTestId(driver, 'clinic-field-address').sendKeys('u');
    await driver.wait(async () => (await textOf(driver, 'location-suggestions'))?.trim() === 'Checking…', 1000, 'no busy row at once');
    await driver.wait(async () => !(await hasTestId(driver, 'location-suggestions')), 5000, 'the busy row stays after the lookup');
    const rows = await driver.executeScript<Array<string | null>>('return window.__locationRows');
    expect(new Set(rows)).toEqual(new Set(['Checking…', null]));
    expect(await hasTestId(driver, 'location-suggestion')).toBe(false);
  });

  it('the map picker shows its not-configured text, fetches no map script, and closes with Cancel', async () => {
    await clickTestId(driver, 'location-pick-on-map');
    await waitForTestId(driver, 'location-picker-error');
    expect(await textOf(driver, 'location-picker-hint')).toBe('Click anywhere on the map, or drag the pin, to set the exact spot.');
    expect(await textOf(driver, 'location-picker-error')).toBe("The map picker isn't set up yet — the Maps JavaScript API key is missing.");
    expect(await attributeOf(driver, 'location-picker-confirm', 'disabled')).not.toBeNull();
    expect(await hasTestId(driver, 'location-picker-loading')).toBe(false);
    expect(await driver.executeScript<number>(`return document.querySelectorAll('script[src*="/maps/api/js"]').length`)).toBe(0);
    await clickTestId(driver, 'location-picker-cancel');
    await driver.wait(async () => !(await hasTestId(driver, 'location-picker')), 5000, 'the picker stays open');
    expect(await storedLocation()).toEqual([null, null, null]);
  });
});
