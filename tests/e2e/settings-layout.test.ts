// The settings window on a small laptop's screen (1024 × 640) and a larger one (1280 × 800), in
// both languages, sized through the X server as a user would size it (the WebDriver server has no
// resize): every section and the connected Google view stay within the window's width, the clinic
// section's Save and the services catalogue dialog's buttons stay in view, the short
// language and Google cards are as tall as their content, the services section shows its loading
// state at once while its editor's code is fetched, and the image editor keeps its actions in view
// and the whole picture with every crop handle inside its crop area, which does not scroll.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { programWindows } from './shell/accelerator';
import { resizeWindow } from './shell/window-size';
import { ONBOARDED, attributeOf, clickTestId, hasTestId, reload, start, storeSettings, waitForTestId } from './shell/page';
import { chooseFile } from './support/file-chooser';
import { display, type LaunchedApp } from './support/launch-app';
import { encodePng } from './support/png-encode';
import { setInput } from './support/set-input';
import { secretStore } from './support/session-bus';

const SIZES = [
  [1024, 640],
  [1280, 800],
] as const;
const LANGUAGES = ['sq', 'en'] as const;

// Each section and the element that shows it is drawn with its stored values in.
const SECTIONS = [
  ['clinic', 'clinic-save'],
  ['branding', 'branding-logo-field'],
  ['app', 'settings-language-sq'],
  ['modules', 'module-switch-pediatrics'],
  ['pdf', 'pdf-barcode'],
  ['manage', 'service-row'],
  ['google', 'google-not-connected'],
  ['data', 'data-export'],
] as const;

let app: LaunchedApp;
let driver: WebDriver;
let settingsWindow = '';

const programWindowIds = () => programWindows(app.process.pid!, display());

const sizeWindow = (width: number, height: number) => resizeWindow(driver, display(), settingsWindow, width, height);

beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, clinic_name: 'Klinika Pediatrike Shëndeti i Fëmijëve' }, keyring: true });
  driver = app.driver;
  await waitForTestId(driver, 'nav-sidebar-home');
  const before = new Set(programWindowIds());
  await clickTestId(driver, 'nav-sidebar-settings');
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
  await driver.switchTo().window('settings');
  await waitForTestId(driver, 'settings-screen');
  await driver.wait(
    async () => {
      settingsWindow = programWindowIds().find((id) => !before.has(id)) ?? '';
      return settingsWindow !== '';
    },
    15_000,
    'the settings window is not on the display',
  );
}, 90_000);
afterAll(async () => {
  await app?.stop();
});

async function showSection(id: string, shownBy: string): Promise<void> {
  await clickTestId(driver, `settings-nav-${id}`);
  await driver.wait(
    async () =>
      driver.executeScript<boolean>(
        `return document.querySelector('[data-testid="settings-screen"]')?.dataset.section === arguments[0]
           && document.querySelector('[data-testid="settings-section-loading"]') === null
           && document.querySelector('[data-testid="' + arguments[1] + '"]') !== null`,
        id,
        shownBy,
      ),
    30_000,
    `the section ${id} is not shown`,
  );
}

/** The shown elements with a test id that end past the window's right edge. */
const pastRightEdge = () =>
  driver.executeScript<string[]>(`
    return [...document.querySelectorAll('[data-testid]')].flatMap((element) => {
      const box = element.getBoundingClientRect();
      if (box.width === 0 && box.height === 0) return [];
      return box.right > window.innerWidth + 0.5 ? [element.dataset.testid + ' ends at ' + Math.round(box.right)] : [];
    });`);

/** The section card's height beside what its content needs (the content's extent with the card's
 *  own spacing and border), and whether its content scrolls. */
const cardFit = () =>
  driver.executeScript<{ height: number; needed: number; scrolls: boolean }>(`
    const card = document.querySelector('[data-testid="settings-section-card"]');
    const style = getComputedStyle(card);
    const box = card.getBoundingClientRect();
    const ends = [...card.children].map((child) => child.getBoundingClientRect().bottom + parseFloat(getComputedStyle(child).marginBottom));
    const bottom = Math.max(...ends);
    return {
      height: box.height,
      needed: bottom - box.top + parseFloat(style.paddingBottom) + parseFloat(style.borderBottomWidth),
      scrolls: card.scrollHeight > card.clientHeight + 1,
    };`);

/** The elements of these test ids that are not wholly in view: inside the window and inside the
 *  box of the element matched by `within` (a card or a dialog), without scrolling. */
const outOfView = (ids: string[], within: string) =>
  driver.executeScript<string[]>(`
    const frame = document.querySelector(arguments[1]).getBoundingClientRect();
    return arguments[0].filter((id) => {
      const box = document.querySelector('[data-testid="' + id + '"]').getBoundingClientRect();
      return box.top < frame.top - 0.5 || box.bottom > Math.min(frame.bottom, window.innerHeight) + 0.5 || box.right > Math.min(frame.right, window.innerWidth) + 0.5;
    });`, ids, within);

/** Waits until a dialog's opening animation has ended: its place holds over two frames. */
const dialogSettled = () =>
  driver.wait(
    () =>
      driver.executeAsyncScript<boolean>(`
        const done = arguments[arguments.length - 1];
        const top = () => document.querySelector('.mantine-Modal-content').getBoundingClientRect().top;
        const first = top();
        requestAnimationFrame(() => requestAnimationFrame(() => done(top() === first)));`),
    10_000,
    'the dialog does not settle',
  );

/** The services catalogue's add dialog with a refused price, the tallest it gets: its buttons in view. */
async function checkServiceDialog(where: unknown[]): Promise<void> {
  await clickTestId(driver, 'service-create');
  await waitForTestId(driver, 'service-dialog');
  await setInput(driver, 'service-dialog-name', 'Ekografi abdominale me doppler');
  await setInput(driver, 'service-dialog-price', '-5');
  await clickTestId(driver, 'service-dialog-submit');
  await waitForTestId(driver, 'service-dialog-price-error');
  await dialogSettled();
  const buttons = ['service-dialog-cancel', 'service-dialog-submit'];
  expect([...where, await outOfView(buttons, '.mantine-Modal-content')]).toEqual([...where, []]);
  await clickTestId(driver, 'service-dialog-cancel');
  await driver.wait(async () => !(await hasTestId(driver, 'service-dialog')), 10_000, 'the dialog stayed open');
}

async function chooseLanguage(language: string): Promise<void> {
  await showSection('app', 'settings-language-sq');
  await clickTestId(driver, `settings-language-${language}`);
  const chosen = async () => (await attributeOf(driver, `settings-language-${language}`, 'data-variant')) === 'filled';
  await driver.wait(chosen, 10_000, 'no switch of language');
}

describe('the settings window at a laptop’s sizes', () => {
  it('shows the services section loading at once, before its editor, on its first showing', async () => {
    // Every element that appears is noted in order, however briefly it stays.
    await driver.executeScript(`
      window.__appeared = [];
      const note = () => {
        for (const id of ['settings-section-loading', 'manage-section']) {
          if (!window.__appeared.includes(id) && document.querySelector('[data-testid="' + id + '"]')) window.__appeared.push(id);
        }
      };
      new MutationObserver(note).observe(document.body, { childList: true, subtree: true });`);
    await showSection('manage', 'service-row');
    expect(await driver.executeScript('return window.__appeared')).toEqual(['settings-section-loading', 'manage-section']);
  });

  describe.each(LANGUAGES)('in %s', (language) => {
    it.each(SIZES)('keeps every section within %i × %i, with the language and Google cards as tall as their content', async (width, height) => {
      await chooseLanguage(language);
      await sizeWindow(width, height);
      for (const [id, shownBy] of SECTIONS) {
        await showSection(id, shownBy);
        expect([id, await pastRightEdge()]).toEqual([id, []]);
        if (id === 'clinic') expect([id, await outOfView(['clinic-save'], '[data-testid="settings-section-card"]')]).toEqual([id, []]);
        if (id === 'manage') await checkServiceDialog([language, width]);
        if (id === 'app' || id === 'google') {
          const fit = await cardFit();
          expect([id, fit.scrolls]).toEqual([id, false]);
          expect(fit.height, `the ${id} card is taller than its content`).toBeLessThanOrEqual(fit.needed + 2);
        }
      }
    });
  });

  it('keeps the connected Google section, with both features missing their permission, within both sizes in both languages', async () => {
    await secretStore(
      app.env,
      JSON.stringify({
        access_token: 'ya29.e2e',
        refresh_token: '1//e2e',
        expires_at: 1,
        email: 'doktoresha.e.klinikes@example.com',
        scope: 'openid email',
      }),
    );
    await storeSettings(driver, { google_calendar_sync_enabled: 'true', google_drive_backup_enabled: 'true' });
    await reload(driver);
    await waitForTestId(driver, 'settings-screen');
    for (const language of LANGUAGES) {
      await chooseLanguage(language);
      for (const [width, height] of SIZES) {
        await sizeWindow(width, height);
        await showSection('google', 'google-scope-warning-drive');
        expect([language, width, await pastRightEdge()]).toEqual([language, width, []]);
      }
    }
  });

  it('keeps the image editor’s controls, preview and actions in view, and the whole picture with its crop handles in its crop area', async () => {
    // A square picture is drawn as tall as the editor allows; a wide one as wide.
    const pictures = [
      [400, 400],
      [1600, 500],
    ].map(([w, h]) => {
      const file = path.join(app.home, `logo-${w}x${h}.png`);
      const onDisc = (x: number, y: number) => (x - w / 2) ** 2 + (y - h / 2) ** 2 < (h / 3) ** 2;
      writeFileSync(file, encodePng(w, h, (x, y) => (onDisc(x, y) ? [20, 40, 140, 255] : [255, 255, 255, 255])));
      return file;
    });
    await showSection('branding', 'branding-logo-field');
    for (const [[width, height], picture] of SIZES.flatMap((size) => pictures.map((file) => [size, file] as const))) {
      await sizeWindow(width, height);
      await chooseFile(
        app.process.pid!,
        display(),
        () => driver.executeScript(`document.querySelector('[data-testid="branding-logo-field"] [data-testid="image-field-upload"]').click()`),
        picture,
      );
      await driver.wait(
        () => driver.executeScript<boolean>(`return document.querySelector('[data-testid="image-editor-apply"]')?.disabled === false`),
        15_000,
        'the picture did not load in the editor',
      );
      await dialogSettled();
      const seen = await driver.executeScript<{
        dialogScrolls: boolean;
        sideways: boolean;
        areaScrolls: boolean;
        outOfArea: string[];
        cropOverImage: boolean;
        outOfView: string[];
      }>(`
        const content = document.querySelector('.mantine-Modal-content');
        const source = document.querySelector('[data-testid="image-editor-source"]');
        const crop = source.closest('.ReactCrop');
        const area = crop.parentElement;
        const frame = content.getBoundingClientRect();
        const shown = ['image-editor-mode-keep', 'image-editor-tolerance', 'image-editor-preview', 'image-editor-cancel', 'image-editor-apply'];
        const outOfView = shown.filter((id) => {
          const box = document.querySelector('[data-testid="' + id + '"]').getBoundingClientRect();
          const bottom = Math.min(frame.bottom, window.innerHeight);
          return box.top < frame.top || box.bottom > bottom || box.right > Math.min(frame.right, window.innerWidth);
        });
        // The picture and the crop's eight handles, each wholly inside what the area shows.
        const inner = area.getBoundingClientRect();
        const shownBox = { top: inner.top + area.clientTop, left: inner.left + area.clientLeft };
        shownBox.bottom = shownBox.top + area.clientHeight;
        shownBox.right = shownBox.left + area.clientWidth;
        const parts = [['picture', source], ...[...crop.querySelectorAll('.ReactCrop__drag-handle')].map((handle) => [handle.className.split(' ').pop(), handle])];
        const outOfArea = parts.flatMap(([name, element]) => {
          const box = element.getBoundingClientRect();
          const outside = box.top < shownBox.top - 0.5 || box.bottom > shownBox.bottom + 0.5 || box.left < shownBox.left - 0.5 || box.right > shownBox.right + 0.5;
          return outside ? [name] : [];
        });
        return {
          dialogScrolls: content.scrollHeight > content.clientHeight + 1,
          sideways: area.scrollWidth > area.clientWidth,
          areaScrolls: area.scrollHeight > area.clientHeight + 1,
          outOfArea,
          // The crop's rectangle is laid over the crop widget's box, which must be the image's.
          cropOverImage: Math.abs(crop.getBoundingClientRect().height - source.getBoundingClientRect().height) < 1,
          outOfView,
        };`);
      const fitting = { dialogScrolls: false, sideways: false, areaScrolls: false, outOfArea: [], cropOverImage: true, outOfView: [] };
      expect([width, path.basename(picture), seen]).toEqual([width, path.basename(picture), fitting]);
      await clickTestId(driver, 'image-editor-cancel');
      await driver.wait(async () => !(await hasTestId(driver, 'image-editor')), 10_000, 'the editor stayed open');
    }
  });
});
