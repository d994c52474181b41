// The axe-core accessibility engine and a screen reader's view (the AT-SPI tree, on a private
// accessibility bus) on the real program's screens and dialogs, in Albanian and in English: the
// first-run wizard and the start-up dialogs, every page of the main window with the dialogs it
// opens, the settings window's sections and dialogs, and the growth-chart window. No screen may
// have a critical or serious finding of axe or a control read without a name, and every window's
// document names the language it speaks (a screen reader picks its rules by it). The screens are one table: a new
// screen is one more row, and what a screen reader must hear on it is part of its row.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, reload, start, storeSettings, waitForTestId } from './shell/page';
import { openSettingsWindow } from './shell/settings-window';
import { resizeMainWindow } from './shell/window-size';
import { seriousFindings } from './support/axe';
import { display, type LaunchedApp } from './support/launch-app';
import { addPractice, firstStart, mainWindow, settingsWindow, walk, type Language, type Screen } from './support/screen-tour';
import { startScreenReader, type ScreenReader } from './support/screen-reader';
import { pageNodes, spokenFaults } from './support/spoken-faults';

let app: LaunchedApp | undefined;
let reader: ScreenReader | undefined;
afterEach(async () => {
  await reader?.stop();
  reader = undefined;
  await app?.stop();
  app = undefined;
});

/** The axe findings of a screen, a line when its document does not name its language, and what
 *  a screen reader finds in its window's accessibility tree. */
async function look(driver: WebDriver, shown: Screen, language: Language): Promise<string[]> {
  const findings: string[] = [];
  const lang = await driver.executeScript<string>('return document.documentElement.lang');
  if (lang !== (shown.language ?? language)) findings.push(`the document's language is "${lang}"`);
  findings.push(...(await seriousFindings(driver)));
  const nodes = await reader!.read(await driver.getTitle());
  findings.push(...spokenFaults(nodes).map((fault) => `read: ${fault}`));
  if (shown.heard) findings.push(...shown.heard(pageNodes(nodes), language).map((fault) => `read: ${fault}`));
  return findings;
}

describe('the screens and dialogs for a screen reader', () => {
  for (const language of ['sq', 'en'] as const) {
    it(`have no critical or serious axe finding and name their language, in ${language}`, async () => {
      app = await start({ language, tz: 'Europe/Tirane', screenReader: true });
      reader = startScreenReader(app);
      const { driver } = app;
      await driver.manage().setTimeouts({ script: 60_000 });
      await resizeMainWindow(driver, app.process.pid!, display(), 1280, 800);
      const findings = await walk(driver, firstStart(driver), (shown) => look(driver, shown, language));

      const days = await addPractice(driver);
      await storeSettings(driver, { ...ONBOARDED, module_pediatrics: 'true' });
      await reload(driver);
      await waitForTestId(driver, 'home-screen');
      const size = (width: number, height: number) => () => resizeMainWindow(driver, app!.process.pid!, display(), width, height);
      const small = { enter: size(800, 600), leave: size(1280, 800) };
      findings.push(...(await walk(driver, mainWindow(driver, days, small), (shown) => look(driver, shown, language))));

      findings.push(...(await walk(driver, settingsWindow(driver, () => openSettingsWindow(app!)), (shown) => look(driver, shown, language))));
      expect(findings).toEqual([]);
    });
  }
});
