// The program's own fonts in every window: the main window, the first-run wizard, the settings
// window and a growth-chart window draw their text in the Roboto and Inter the program ships,
// whatever fonts the computer has. The test command installs fonts that take the names further
// down the font lists (Debian's URW fonts make "Helvetica" a face whose ligature turns "Nr." into
// "№"); a window that fell through to them would measure differently from the shipped face.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, reload, runSql, start, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

interface Drawn {
  /** The families the program defines itself, once loaded. */
  shipped: string[];
  /** Per element: its font list, the text's width in that list, and in the shipped family alone. */
  elements: Array<{ element: string; fonts: string; width: number; shippedWidth: number }>;
}

/** How the page's root, its body and its first text box (if any) draw a typed "Nr. 5 — ëç". */
async function drawnText(driver: WebDriver): Promise<Drawn> {
  return driver.executeAsyncScript<Drawn>(`
    const done = arguments[arguments.length - 1];
    const text = 'Nr. 5 — Nr.12 ëç Gjatësia';
    const elements = [['root', document.documentElement, 'Inter'], ['body', document.body, 'Roboto']];
    const box = document.querySelector('input[type="text"], input:not([type])');
    if (box) elements.push(['text box', box, 'Roboto']);
    const width = (fonts) => {
      const probe = document.createElement('span');
      probe.style.cssText = 'position: absolute; visibility: hidden; white-space: pre; font-size: 40px';
      probe.style.fontFamily = fonts;
      probe.textContent = text;
      document.body.append(probe);
      const measured = probe.getBoundingClientRect().width;
      probe.remove();
      return measured;
    };
    Promise.all(['Inter', 'Roboto'].map((family) => document.fonts.load('40px ' + family, text))).then(() => done({
      shipped: [...new Set([...document.fonts].filter((face) => face.status === 'loaded').map((face) => face.family.replace(/"/g, '')))].sort(),
      elements: elements.map(([element, node, family]) => {
        const fonts = getComputedStyle(node).fontFamily;
        return { element, fonts, width: width(fonts), shippedWidth: width(family) };
      }),
    }), (error) => done({ shipped: [String(error)], elements: [] }));
  `);
}

async function expectShippedFonts(driver: WebDriver, window: string, elements: string[]): Promise<void> {
  const drawn = await drawnText(driver);
  expect(drawn.shipped, window).toEqual(['Inter', 'Roboto']);
  expect(drawn.elements.map((e) => e.element), window).toEqual(elements);
  for (const e of drawn.elements) {
    expect(e.width, `${window}, ${e.element} (${e.fonts})`).toBeCloseTo(e.shippedWidth, 1);
  }
}

describe('the program draws its text in its own fonts', () => {
  it('in the main window, the settings window and a growth-chart window', async () => {
    app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' } });
    const { driver } = app;
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES (7, 'Arta', 'Hoxha', 'P-7', '2024-01-02', 'female', '044 000 007', 'Prishtinë')`,
    );
    await reload(driver);
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-name');
    await expectShippedFonts(driver, 'main', ['root', 'body', 'text box']);

    await clickTestId(driver, 'patient-name');
    await clickTestId(driver, 'growth-chart-open');
    await driver.wait(async () => (await driver.getAllWindowHandles()).includes('growth-chart-7'), 15_000, 'no growth-chart window');
    await driver.switchTo().window('growth-chart-7');
    // She was never measured: the window says so.
    await waitForTestId(driver, 'growth-chart-empty');
    await expectShippedFonts(driver, 'growth-chart-7', ['root', 'body']);

    await driver.switchTo().window('main');
    await clickTestId(driver, 'nav-sidebar-settings');
    await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
    await driver.switchTo().window('settings');
    await waitForTestId(driver, 'clinic-save');
    await expectShippedFonts(driver, 'settings', ['root', 'body', 'text box']);
  });

  it('in the first-run wizard', async () => {
    app = await start();
    await waitForTestId(app.driver, 'onboarding-wizard');
    await expectShippedFonts(app.driver, 'wizard', ['root', 'body']);
  });
});
