// The windows the program opens on a small laptop's screen (1024 × 640) and a larger one
// (1280 × 800), each on a virtual display of that size: every window takes the size it asks for
// where the screen holds it, else the screen's, so that no part of it, its Save and Close among
// them, lies past the screen's bottom edge.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, reload, runSql, start, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { startVirtualDisplay, type VirtualDisplay } from './support/virtual-display';

let app: LaunchedApp | undefined;
let screen: VirtualDisplay | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
  await screen?.stop();
  screen = undefined;
});

/** The window's place and size on the screen, once it has been shown at a size of its own. */
async function placeOf(driver: WebDriver, label: string): Promise<[number, number, number, number]> {
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes(label), 15_000, `no window ${label}`);
  await driver.switchTo().window(label);
  const rect = await driver.manage().window().getRect();
  return [rect.x, rect.y, rect.width, rect.height];
}

describe('windows on laptop screens', () => {
  for (const [width, height] of [
    [1024, 640],
    [1280, 800],
  ]) {
    it(`fit ${width} × ${height}`, async () => {
      screen = await startVirtualDisplay(`${width}x${height}`);
      app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' }, display: screen.display });
      const { driver } = app;
      await runSql(
        driver,
        `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
         VALUES (7, 'Arta', 'Hoxha', 'P-7', '2024-01-02', 'female', '044 000 007', 'Prishtinë')`,
      );
      await reload(driver);
      expect(await placeOf(driver, 'main')).toEqual([0, 0, 800, 600]);

      await clickTestId(driver, 'nav-sidebar-settings');
      expect(await placeOf(driver, 'settings')).toEqual([0, 0, 960, Math.min(700, height)]);
      // The clinic details' Save is reached by scrolling the section, inside the window.
      await waitForTestId(driver, 'clinic-save');
      await driver.executeScript(`document.querySelector('[data-testid="clinic-save"]').scrollIntoView({ block: 'nearest' })`);
      const save = await driver.executeScript<number>(`return document.querySelector('[data-testid="clinic-save"]').getBoundingClientRect().bottom`);
      expect(save).toBeLessThanOrEqual(await driver.executeScript<number>('return innerHeight'));

      await driver.switchTo().window('main');
      await clickTestId(driver, 'nav-sidebar-patients');
      await clickTestId(driver, 'patient-name');
      await clickTestId(driver, 'growth-chart-open');
      expect(await placeOf(driver, 'growth-chart-7')).toEqual([0, 0, 720, Math.min(780, height)]);
    });
  }
});
