// The settings window in the real program, opened with Ctrl+comma: the clinic details kept across
// sections and saved as typed, the hours' defaults after a reload, the language switch and the
// language each window's document names, the pediatrics module with its tab beside the services
// editor, the Google section without a keyring to reach, and a Save pressed the moment the clinic
// details show, which must neither blank nor misshow the stored values.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CLINIC_TEXT_SETTINGS } from '../../ui/documents/ClinicBranding';
import { CLOSE_TIME_KEY, OPEN_TIME_KEY } from '../../ui/visitTimes/clinicHours';
import { ONBOARDED, attributeOf, byTestId, clickTestId, hasTestId, readSetting, reload, runSql, start, textOf, waitForTestId } from './shell/page';
import { openSettingsWindow } from './shell/settings-window';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp;
let driver: WebDriver;

beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, clinic_name: 'Old name', clinic_close_time: '18:00' } });
  driver = app.driver;
  await waitForTestId(driver, 'nav-sidebar-home');
  await openSettingsWindow(app);
}, 60_000);
afterAll(async () => {
  await app?.stop();
});

const value = (id: string) => driver.executeScript<string | null>(`return document.querySelector('[data-testid="${id}"]')?.value ?? null`);

/** Replaces an input's text as an edit reaches the page (time inputs take no typed keys here). */
async function setInput(id: string, text: string): Promise<void> {
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="${id}"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, arguments[0]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    text,
  );
}

// The clinic section's fields and the settings they are saved under.
const FIELDS = [...CLINIC_TEXT_SETTINGS, ['openTime', OPEN_TIME_KEY], ['closeTime', CLOSE_TIME_KEY]] as const;

const navTexts = () =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid^="settings-nav-"]')].map((b) => b.textContent)`);
const currentNav = () =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[aria-current="page"]')].map((b) => b.dataset.testid)`);

describe('the settings window', () => {
  it('opens on the clinic details and keeps typed text across a switch of section, unsaved', async () => {
    expect(await textOf(driver, 'settings-section-title')).toBe('Të Dhënat e Pravenës');
    expect(await currentNav()).toEqual(['settings-nav-clinic']);
    // The load has filled the hours once the stored closing time shows.
    await driver.wait(async () => (await value('clinic-field-closeTime')) === '18:00', 10_000, 'the stored hours do not show');
    expect(await value('clinic-field-clinicName')).toBe('Old name');

    await setInput('clinic-field-clinicName', '');
    await byTestId(driver, 'clinic-field-clinicName').sendKeys('  Klinika Ana ');
    await clickTestId(driver, 'settings-nav-pdf');
    await waitForTestId(driver, 'visit-pdf-preview-frame', 30_000);
    expect(await hasTestId(driver, 'clinic-field-clinicName')).toBe(false);
    await clickTestId(driver, 'settings-nav-clinic');
    expect(await value('clinic-field-clinicName')).toBe('  Klinika Ana ');
    expect(await readSetting(driver, 'clinic_name')).toBe('Old name');
  });

  it('names the keyring in the Google section when there is none to reach, the other sections usable', async () => {
    await clickTestId(driver, 'settings-nav-google');
    await waitForTestId(driver, 'settings-section-load-failed');
    expect(await textOf(driver, 'settings-section-load-failed')).toBe(
      'Google nuk mund të lidhet: ruajtësja e fshehtësive e kompjuterit (keyring), ku mbahet lidhja me Google, nuk është nisur ose është e kyçur. Niseni ose zhbllokojeni, pastaj hapeni përsëri këtë dritare.',
    );
    await clickTestId(driver, 'settings-nav-data');
    await waitForTestId(driver, 'data-export');
    await clickTestId(driver, 'settings-nav-clinic');
    await waitForTestId(driver, 'clinic-save');
  });

  it('saves the nine values exactly as typed, and cleared hours read back as the defaults', async () => {
    const typed: Record<string, string> = {
      doctorName: '',
      doctorTitle: 'Dr. ',
      phone: ' 069 123 ',
      address: 'Rr. Durrësit 1',
      city: 'Tirana',
      email: 'ana-at-klinika',
      openTime: '',
      closeTime: '',
    };
    for (const [field, text] of Object.entries(typed)) await setInput(`clinic-field-${field}`, text);
    await clickTestId(driver, 'clinic-save');
    await driver.wait(async () => (await textOf(driver, 'clinic-saved')) === 'Ruajtur ✓', 10_000, 'no saved mark');
    const stored: Record<string, string | null> = {};
    for (const key of ['clinic_name', 'doctor_name', 'doctor_title', 'phone', 'address', 'city', 'email', 'clinic_open_time', 'clinic_close_time']) {
      stored[key] = await readSetting(driver, key);
    }
    expect(stored).toEqual({
      clinic_name: '  Klinika Ana ',
      doctor_name: '',
      doctor_title: 'Dr. ',
      phone: ' 069 123 ',
      address: 'Rr. Durrësit 1',
      city: 'Tirana',
      email: 'ana-at-klinika',
      clinic_open_time: '',
      clinic_close_time: '',
    });

    await reload(driver);
    await driver.wait(async () => (await value('clinic-field-clinicName')) === '  Klinika Ana ', 10_000, 'the saved name does not show');
    await driver.wait(async () => (await value('clinic-field-closeTime')) === '20:00', 10_000, 'the closing time is not the default');
    expect(await value('clinic-field-openTime')).toBe('07:00');
  });

  it('relabels the window in English at once, and starts in English after a reload', async () => {
    await clickTestId(driver, 'settings-nav-app');
    await clickTestId(driver, 'settings-language-en');
    await driver.wait(async () => (await driver.getTitle()) === 'Settings', 10_000, 'the window title stays Albanian');
    expect(await navTexts()).toEqual(['Clinic Details', 'Logo & Signature', 'Language Settings', 'Modules', 'PDF', 'Services', 'Google', 'Data Management']);
    expect(await textOf(driver, 'settings-section-title')).toBe('Language Settings');
    expect(await attributeOf(driver, 'settings-language-en', 'data-variant')).toBe('filled');
    await driver.wait(async () => (await readSetting(driver, 'language')) === 'en', 10_000, 'the language is not stored');

    await reload(driver);
    await waitForTestId(driver, 'settings-screen');
    await driver.wait(async () => (await textOf(driver, 'settings-section-title')) === 'Clinic Details', 10_000, 'the reloaded window is not English');
    expect(await driver.getTitle()).toBe('Settings');
  });

  it("names in each window's document the language it shows: the settings window's follows its switches, the main window keeps its own until it starts again", async () => {
    // A window's language as its document names it, and a text that shows which one it speaks.
    const named = async (window: 'main' | 'settings') => {
      await driver.switchTo().window(window);
      const mark = window === 'main' ? 'nav-sidebar-home' : 'settings-nav-clinic';
      await waitForTestId(driver, mark);
      return driver.executeScript<string[]>(
        `return [document.documentElement.lang, document.querySelector('[data-testid="' + arguments[0] + '"]').textContent]`,
        mark,
      );
    };
    const switchTo = async (code: 'sq' | 'en') => {
      await driver.switchTo().window('settings');
      await clickTestId(driver, 'settings-nav-app');
      await clickTestId(driver, `settings-language-${code}`);
      await driver.wait(async () => (await readSetting(driver, 'language')) === code, 10_000, 'the language is not stored');
    };
    try {
      // The settings window started again in the stored English; the main window in Albanian.
      expect([await named('settings'), await named('main')]).toEqual([['en', 'Clinic Details'], ['sq', 'Ballina']]);
      await switchTo('sq');
      expect([await named('settings'), await named('main')]).toEqual([['sq', 'Të Dhënat e Pravenës'], ['sq', 'Ballina']]);
      await switchTo('en');
      expect([await named('settings'), await named('main')]).toEqual([['en', 'Clinic Details'], ['sq', 'Ballina']]);
      await reload(driver);
      expect(await named('main')).toEqual(['en', 'Home']);
    } finally {
      await driver.switchTo().window('settings');
    }
  });

  it('adds the Pediatrics tab with General still selected, and reaches both editors', async () => {
    await clickTestId(driver, 'settings-nav-modules');
    await waitForTestId(driver, 'module-switch-pediatrics');
    expect(await hasTestId(driver, 'modules-tab-pediatrics')).toBe(false);
    await clickTestId(driver, 'module-switch-pediatrics');
    await waitForTestId(driver, 'modules-tab-pediatrics');
    expect(await attributeOf(driver, 'modules-tab-general', 'aria-selected')).toBe('true');
    await driver.wait(async () => (await readSetting(driver, 'module_pediatrics')) === 'true', 10_000, 'the module is not stored');

    // Both editors are loaded on first show and then read their rows: slow on a busy machine.
    await clickTestId(driver, 'modules-tab-pediatrics');
    await waitForTestId(driver, 'pediatric-settings-section', 30_000);
    await waitForTestId(driver, 'schedule-card', 30_000);

    await clickTestId(driver, 'settings-nav-manage');
    await waitForTestId(driver, 'service-row', 30_000);
    expect(await hasTestId(driver, 'settings-section-title')).toBe(false);
  });

  it('offers Save only with the stored clinic details in, so a Save pressed the moment it shows changes nothing', async () => {
    const stored: Record<string, string> = {
      clinic_name: 'Klinika Drita',
      doctor_name: 'Ana Hoxha',
      doctor_title: 'Dr.',
      address: 'Rr. Durrësit 1',
      city: 'Durrës',
      phone: '069 111',
      email: 'drita@example.com',
      clinic_open_time: '08:00',
      clinic_close_time: '17:30',
    };
    for (const [key, text] of Object.entries(stored)) {
      await runSql(driver, 'INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2', [key, text]);
    }
    await clickTestId(driver, 'settings-nav-clinic');
    await driver.executeScript('window.__replacedByReload = true');
    await driver.navigate().refresh();
    // In the new page: Save is pressed the moment it exists, and the fields are read at that moment.
    const shown = await driver.executeAsyncScript<Record<string, string>>(
      `const done = arguments[arguments.length - 1];
       const fields = arguments[0];
       const press = () => {
         const save = document.querySelector('[data-testid="clinic-save"]');
         if (!save || save.disabled) return false;
         const values = {};
         for (const field of fields) values[field] = document.querySelector('[data-testid="clinic-field-' + field + '"]').value;
         save.click();
         done(values);
         return true;
       };
       if (!press()) {
         const watch = new MutationObserver(() => press() && watch.disconnect());
         watch.observe(document.documentElement, { childList: true, subtree: true, attributes: true });
       }`,
      FIELDS.map(([field]) => field),
    );
    const expected = Object.fromEntries(FIELDS.map(([field, key]) => [field, stored[key]]));
    expect(shown).toEqual(expected);
    await waitForTestId(driver, 'clinic-saved');
    for (const [field, key] of FIELDS) {
      expect([field, await readSetting(driver, key)]).toEqual([field, stored[key]]);
      expect([field, await value(`clinic-field-${field}`)]).toEqual([field, stored[key]]);
    }
  });
});
