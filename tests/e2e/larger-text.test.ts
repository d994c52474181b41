// Every window in its default size with the desktop's text made larger (GDK_DPI_SCALE=1.5, which
// WebKit turns into a page zoomed 1.5×): on each screen and dialog of the tour no text is cut, no
// word is broken over two lines, no text is drawn over other text, no control lies past the
// window's edge, no window scrolls sideways and every canvas is drawn at as many pixels as it is
// shown with; in Albanian, the language of the longer words.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, reload, start, storeSettings, waitForTestId } from './shell/page';
import { openSettingsWindow } from './shell/settings-window';
import type { LaunchedApp } from './support/launch-app';
import { layoutFaults } from './support/layout-faults';
import { addPractice, firstStart, mainWindow, settingsWindow, walk } from './support/screen-tour';

/** The canvases in sight drawn at fewer pixels than they are shown with at this zoom. */
const blurredCanvases = (driver: WebDriver, zoom: number) =>
  driver.executeScript<string[]>(
    `return [...document.querySelectorAll('canvas')]
       .filter((canvas) => canvas.getClientRects().length > 0 && canvas.clientWidth > 0)
       .filter((canvas) => canvas.width < Math.floor(canvas.clientWidth * arguments[0]) || canvas.height < Math.floor(canvas.clientHeight * arguments[0]))
       .map((canvas) => 'a canvas drawn at ' + canvas.width + ' × ' + canvas.height + ' shown at ' + canvas.clientWidth + ' × ' + canvas.clientHeight + ' ' + (canvas.dataset.testid ?? ''))`,
    zoom,
  );

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

describe('the windows with larger text', () => {
  it('lay out every screen whole at 1.5× text in their default sizes', async () => {
    app = await start({ language: 'sq', tz: 'Europe/Tirane', keyring: true, env: { GDK_DPI_SCALE: '1.5' } });
    const { driver } = app;
    // The zoom is what is tested: a page at its plain size would pass without it.
    expect(await driver.executeScript<number>('return Math.round(outerWidth / innerWidth * 100) / 100')).toBe(1.5);
    const look = async () => [...(await layoutFaults(driver)), ...(await blurredCanvases(driver, 1.5))];
    const faults = await walk(driver, firstStart(driver), look);

    const days = await addPractice(driver);
    await storeSettings(driver, { ...ONBOARDED, module_pediatrics: 'true' });
    await reload(driver);
    await waitForTestId(driver, 'home-screen');
    faults.push(...(await walk(driver, mainWindow(driver, days), look)));
    faults.push(...(await walk(driver, settingsWindow(driver, () => openSettingsWindow(app!)), look)));
    expect(faults).toEqual([]);
  });
});
