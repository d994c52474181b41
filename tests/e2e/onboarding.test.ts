// The first-run wizard in the real main window of the loopback build, whose analytics batches go to
// a collector on 127.0.0.1: a whole first start, a restart half-way, and the Google step with a
// sign-in against fake Google servers and a private keyring.
import { existsSync } from 'node:fs';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCollector, type Collector } from './shell/loopback-servers';
import { clickTestId, hasTestId, readSetting, reload, selectRows, start, textOf, waitForTestId } from './shell/page';
import { fakeBrowser } from './support/fake-browser';
import { FAKE_GOOGLE_EMAIL, startFakeGoogle } from './support/fake-google';
import { launchApp, loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { setInput } from './support/set-input';

const haveLoopbackBuild = existsSync(loopbackProgramPath);
if (!haveLoopbackBuild) console.warn(`onboarding e2e: no loopback build at ${loopbackProgramPath}; its tests are skipped`);

const step = (driver: WebDriver) =>
  driver.executeScript<string | null>('return document.querySelector(\'[data-testid="onboarding-wizard"]\')?.dataset.step ?? null');

async function waitForStep(driver: WebDriver, name: string): Promise<void> {
  await driver.wait(async () => (await step(driver)) === name, 10_000, `the wizard never reached ${name}`);
}

/** Presses English and waits until the wizard speaks it. */
async function chooseEnglish(driver: WebDriver): Promise<void> {
  await clickTestId(driver, 'onboarding-language-en');
  await driver.wait(async () => (await textOf(driver, 'onboarding-title')) === 'Welcome to Sanvelora', 10_000, 'no English title');
}

/** From the welcome step through the clinic and doctor steps to the logo step. */
async function fillNames(driver: WebDriver, clinic: string, city: string, doctor: string): Promise<void> {
  await clickTestId(driver, 'onboarding-next');
  await setInput(driver, 'onboarding-clinic-name', clinic);
  await setInput(driver, 'onboarding-city', city);
  await clickTestId(driver, 'onboarding-next');
  await waitForStep(driver, 'doctor');
  await setInput(driver, 'onboarding-doctor-name', doctor);
  await clickTestId(driver, 'onboarding-next');
  await waitForStep(driver, 'logo');
}

describe.skipIf(!haveLoopbackBuild)('the onboarding wizard on the loopback build', () => {
  let collector: Collector;
  let app: LaunchedApp | undefined;
  beforeAll(async () => {
    collector = await startCollector();
  });
  afterAll(async () => {
    await collector?.stop();
  });
  afterEach(async () => {
    await app?.stop();
    app = undefined;
    collector.events.length = 0;
  });

  it('takes a first start through to the home screen and the consent dialog, stores the trimmed entries and reports the run', async () => {
    app = await start({ program: loopbackProgramPath });
    const { driver } = app;
    const layout = await driver.executeScript<{ children: string[]; height: number; window: number }>(`
      const wizard = document.querySelector('[data-testid="onboarding-wizard"]');
      // The toolkit puts its style sheets first.
      return { children: [...document.querySelectorAll('#root > :not(style)')].map((c) => c.dataset.testid),
               height: wizard.getBoundingClientRect().height, window: window.innerHeight };`);
    expect(layout.children).toEqual(['onboarding-wizard']);
    expect(layout.height).toBeGreaterThanOrEqual(layout.window);
    expect(await hasTestId(driver, 'nav-sidebar-home')).toBe(false);

    await chooseEnglish(driver);
    await fillNames(driver, '  Klinika Drita  ', ' Tiranë ', ' Arben Kola');
    await clickTestId(driver, 'onboarding-skip');
    await waitForStep(driver, 'google');
    await clickTestId(driver, 'onboarding-skip');
    await waitForStep(driver, 'done');
    expect(await textOf(driver, 'onboarding-finish')).toBe('Start using Sanvelora');
    await clickTestId(driver, 'onboarding-finish');

    await waitForTestId(driver, 'home-screen');
    await driver.wait(async () => driver.executeScript<boolean>('return document.querySelector(\'[role="dialog"]\') !== null'), 10_000, 'no consent dialog');
    expect(await hasTestId(driver, 'onboarding-wizard')).toBe(false);

    const rows = await selectRows<{ key: string; value: string }>(
      driver,
      "SELECT key, value FROM settings WHERE key IN ('language', 'clinic_name', 'city', 'doctor_name', 'doctor_title', 'clinic_logo', 'onboarding_completed') ORDER BY key",
    );
    expect(rows).toEqual([
      { key: 'city', value: 'Tiranë' },
      { key: 'clinic_name', value: 'Klinika Drita' },
      { key: 'doctor_name', value: 'Arben Kola' },
      { key: 'language', value: 'en' },
      { key: 'onboarding_completed', value: 'true' },
    ]);

    const deviceId = await readSetting(driver, 'device_id');
    // Batches leave at most one flush interval (10 s) after the event.
    await driver.wait(async () => collector.events.some((e) => e.name === 'onboarding_completed'), 30_000, 'no onboarding_completed event');
    expect(collector.events.filter((e) => e.name === 'onboarding_completed')).toEqual([
      { name: 'onboarding_completed', props: { deviceId, language: 'en', clinic: 1, doctor: 1, logo: 0, google: 0 } },
    ]);
  });

  it('shows the wizard again, in English, after a restart before Finish, with only the language stored', async () => {
    app = await start({ program: loopbackProgramPath });
    const { driver } = app;
    await chooseEnglish(driver);
    await fillNames(driver, 'Klinika Drita', '', 'Arben Kola');
    await reload(driver);
    await waitForStep(driver, 'welcome');
    expect(await textOf(driver, 'onboarding-title')).toBe('Welcome to Sanvelora');
    expect(await hasTestId(driver, 'nav-sidebar-home')).toBe(false);
    const stored = await selectRows<{ key: string }>(driver, "SELECT key FROM settings WHERE key IN ('language', 'clinic_name', 'doctor_name', 'onboarding_completed')");
    expect(stored.map((row) => row.key)).toEqual(['language']);
  });

  describe('with fake Google servers and a keyring', () => {
    let google: { stop(): Promise<void> };
    beforeAll(async () => {
      google = await startFakeGoogle();
    });
    afterAll(async () => {
      await google?.stop();
    });

    it('shows a sign-in made on the Google step without Skip, and an account already connected at the next start', async () => {
      app = await launchApp({ program: loopbackProgramPath, keyring: true, files: fakeBrowser });
      const { driver } = app;
      await waitForTestId(driver, 'onboarding-wizard');
      await chooseEnglish(driver);
      await fillNames(driver, 'Klinika Drita', '', 'Arben Kola');
      await clickTestId(driver, 'onboarding-next');
      await waitForStep(driver, 'google');
      expect(await hasTestId(driver, 'onboarding-skip')).toBe(true);
      await clickTestId(driver, 'onboarding-google-connect');
      await waitForTestId(driver, 'onboarding-google-connected', 30_000);
      expect(await textOf(driver, 'onboarding-google-connected')).toBe(`✓ Connected as ${FAKE_GOOGLE_EMAIL}`);
      expect(await hasTestId(driver, 'onboarding-skip')).toBe(false);

      // The connection outlives the wizard's entries: the next start asks for it when the wizard
      // opens and shows it at once.
      await reload(driver);
      await waitForStep(driver, 'welcome');
      await fillNames(driver, 'Klinika Drita', '', 'Arben Kola');
      await clickTestId(driver, 'onboarding-next');
      await waitForStep(driver, 'google');
      expect(await textOf(driver, 'onboarding-google-connected')).toBe(`✓ Connected as ${FAKE_GOOGLE_EMAIL}`);
      expect(await hasTestId(driver, 'onboarding-skip')).toBe(false);
      await clickTestId(driver, 'onboarding-next');
      await clickTestId(driver, 'onboarding-finish');
      await waitForTestId(driver, 'home-screen');
      await driver.wait(async () => collector.events.some((e) => e.name === 'onboarding_completed'), 30_000, 'no onboarding_completed event');
      expect(collector.events.find((e) => e.name === 'onboarding_completed')?.props).toMatchObject({ google: 1, language: 'en' });
    });
  });
});
