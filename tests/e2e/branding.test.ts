// The logo in the settings window of the real program: Upload opens the desktop's file dialog,
// answered through the X server; a PNG, a JPEG and an SVG of a dark disc on white go through the
// "Prepare image" editor and are stored as PNG data URLs that fit 512 × 512, trimmed to the disc
// with see-through corners; the preview draws the logo at the chosen width; Remove deletes the row;
// "Centered" is written at once; the preview draws a clinic name typed and not yet saved. A photo
// of more than 40 MiB is read, decoded and scaled, and the editor opened on it, with the window
// answering a script within 100 ms.
import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, byTestId, clickTestId, readSetting, selectRows, start, waitForTestId } from './shell/page';
import { chooseFile } from './support/file-chooser';
import { display, type LaunchedApp } from './support/launch-app';
import { decodePng, type DecodedPng } from './support/png';
import { AnswerWatch, answersBefore, describeAnswers, gone, shown } from './support/page-answers';
import { encodePng, pngFromRows } from './support/png-encode';

// A dark blue disc of radius 80 in the middle of a white 400 × 300 page.
const INK: [number, number, number] = [20, 40, 140];
const onDisc = (x: number, y: number) => (x + 0.5 - 200) ** 2 + (y + 0.5 - 150) ** 2 <= 80 ** 2;
const SVG = `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <rect width="400" height="300" fill="#ffffff"/><circle cx="200" cy="150" r="80" fill="rgb(${INK.join(',')})"/>
</svg>`;
// The default crop leaves 5 % on every side: 360 × 270 of the file's pixels, scaled by 512 / 360
// into the 512 × 512 box, so the disc comes out about 160 × 512 / 360 pixels across.
const DISC_SIDE = (160 * 512) / 360;

// A photo of noise, which does not compress (and is stored as it is, which is quick to write):
// 3800 × 3800 RGB pixels make a file of about 41 MiB.
const PHOTO_SIDE = 3800;
function noisePhoto(side: number): Buffer {
  const row = 1 + 3 * side;
  const rows = randomBytes(row * side);
  for (let y = 0; y < side; y++) rows[y * row] = 0;
  return pngFromRows(side, side, 2, rows, 0);
}

let app: LaunchedApp;
let driver: WebDriver;
const files: Record<string, string> = {};

beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, clinic_name: 'Klinika Drita' }, language: 'en' });
  driver = app.driver;
  files.png = path.join(app.home, 'disc.png');
  writeFileSync(files.png, encodePng(400, 300, (x, y) => (onDisc(x, y) ? [...INK, 255] : [255, 255, 255, 255])));
  files.svg = path.join(app.home, 'disc.svg');
  writeFileSync(files.svg, SVG);
  // The JPEG is drawn by the page's canvas from the same disc.
  const jpeg = await driver.executeScript<string>(
    `const canvas = document.createElement('canvas');
     canvas.width = 400; canvas.height = 300;
     const g = canvas.getContext('2d');
     g.fillStyle = '#ffffff'; g.fillRect(0, 0, 400, 300);
     g.fillStyle = 'rgb(' + arguments[0].join(',') + ')';
     g.beginPath(); g.arc(200, 150, 80, 0, 2 * Math.PI); g.fill();
     return canvas.toDataURL('image/jpeg', 0.92);`,
    INK,
  );
  files.jpg = path.join(app.home, 'disc.jpg');
  writeFileSync(files.jpg, Buffer.from(jpeg.split(',')[1], 'base64'));
  files.photo = path.join(app.home, 'photo.png');

  await clickTestId(driver, 'nav-sidebar-settings');
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
  await driver.switchTo().window('settings');
  await clickTestId(driver, 'settings-nav-branding');
  // The section's code is fetched on its first showing: its fields come a moment after the click.
  await waitForTestId(driver, 'branding-logo-field');
});
afterAll(async () => {
  await app?.stop();
});

/** Clicks the control of the logo field. */
async function clickInLogoField(id: string): Promise<void> {
  await driver.executeScript(`document.querySelector('[data-testid="branding-logo-field"] [data-testid="${id}"]').click()`);
}

/** Picks the file through Upload and the desktop's dialog, applies the editor's first proposal,
 *  and answers the stored logo. */
async function uploadLogo(file: string): Promise<DecodedPng> {
  const before = await readSetting(driver, 'clinic_logo');
  await chooseFile(app.process.pid!, display(), () => clickInLogoField('image-field-upload'), file);
  await waitForTestId(driver, 'image-editor');
  // Apply is enabled once the picture has loaded and the crop is set.
  await driver.wait(
    () => driver.executeScript<boolean>(`return document.querySelector('[data-testid="image-editor-apply"]')?.disabled === false`),
    15_000,
    'Apply was not enabled',
  );
  await clickTestId(driver, 'image-editor-apply');
  await driver.wait(async () => (await readSetting(driver, 'clinic_logo')) !== before, 10_000, 'the logo was not stored');
  const stored = (await readSetting(driver, 'clinic_logo'))!;
  expect(stored.startsWith('data:image/png;base64,')).toBe(true);
  return decodePng(Buffer.from(stored.slice(stored.indexOf(',') + 1), 'base64'));
}

function expectTrimmedDisc(logo: DecodedPng) {
  expect(logo.width).toBeLessThanOrEqual(512);
  expect(logo.height).toBeLessThanOrEqual(512);
  expect(Math.abs(logo.width - DISC_SIDE)).toBeLessThanOrEqual(4);
  expect(Math.abs(logo.height - DISC_SIDE)).toBeLessThanOrEqual(4);
  for (const [x, y] of [
    [0, 0],
    [logo.width - 1, 0],
    [0, logo.height - 1],
    [logo.width - 1, logo.height - 1],
  ]) {
    expect(logo.pixel(x, y)[3]).toBe(0);
  }
  const [r, g, b, a] = logo.pixel(Math.floor(logo.width / 2), Math.floor(logo.height / 2));
  expect(a).toBe(255);
  for (const [channel, ink] of [r, g, b].map((value, i) => [value, INK[i]])) expect(Math.abs(channel - ink)).toBeLessThanOrEqual(8);
}

/** The preview's PDF as it stands, rendered at 72 dpi (a pixel a point), with its text. */
async function previewPage(): Promise<{ page: DecodedPng; text: string }> {
  const base64 = await driver.executeAsyncScript<string>(`
    const done = arguments[arguments.length - 1];
    const frame = document.querySelector('[data-testid="visit-pdf-preview-frame"]');
    if (!frame) return done('');
    fetch(frame.src).then((r) => r.arrayBuffer()).then((buffer) => {
      let binary = '';
      for (const byte of new Uint8Array(buffer)) binary += String.fromCharCode(byte);
      done(btoa(binary));
    }, () => done(''));`);
  if (base64 === '') return { page: { width: 0, height: 0, pixel: () => [255, 255, 255, 255] }, text: '' };
  const pdf = path.join(app.home, 'preview.pdf');
  writeFileSync(pdf, Buffer.from(base64, 'base64'));
  execFileSync('pdftoppm', ['-png', '-r', '72', '-f', '1', '-l', '1', '-singlefile', pdf, `${pdf}-72`]);
  return { page: decodePng(readFileSync(`${pdf}-72.png`)), text: execFileSync('pdftotext', [pdf, '-']).toString() };
}

/** The width in points of the blue ink on the page; 0 when there is none. */
function inkWidth(page: DecodedPng): number {
  let left = Infinity;
  let right = -1;
  for (let y = 0; y < page.height; y++) {
    for (let x = 0; x < page.width; x++) {
      const [r, , b] = page.pixel(x, y);
      if (b - r > 60) {
        left = Math.min(left, x);
        right = Math.max(right, x);
      }
    }
  }
  return right < 0 ? 0 : right - left + 1;
}

describe('the logo in the settings window', () => {
  it.each(['png', 'jpg', 'svg'])('is picked as a %s, cropped, cleaned and stored trimmed to the disc', async (kind) => {
    expectTrimmedDisc(await uploadLogo(files[kind]));
  });

  it('is drawn in the preview at the width chosen on the slider, which is stored', async () => {
    await driver.executeScript(`
      const thumb = document.querySelector('[data-testid="branding-logo-size"] [role="slider"]');
      thumb.dispatchEvent(new KeyboardEvent('keydown', { key: 'End', bubbles: true }));`);
    await driver.wait(async () => (await readSetting(driver, 'clinic_logo_size')) === '260', 5_000, 'the width was not stored');
    let width = 0;
    await driver.wait(
      async () => {
        width = inkWidth((await previewPage()).page);
        return Math.abs(width - 260) <= 3;
      },
      30_000,
      `the preview did not draw the logo 260 pt wide (last ${width})`,
    );
  });

  // A window held for seconds is held on every try; one tick late past the bound from a machine
  // busy elsewhere is not, so the measurement is taken once more, with a photo of its own (its
  // logo differs from the last), before it fails.
  it('is read, decoded and scaled from a photo of 40 MB, and its editor opened, with the window answering a script within 100 ms', { retry: 1, timeout: 90_000 }, async () => {
    writeFileSync(files.photo, noisePhoto(PHOTO_SIDE));
    const size = readFileSync(files.photo).length;
    expect(size).toBeGreaterThan(40 * 1024 * 1024);
    const before = await readSetting(driver, 'clinic_logo');
    // The page's timer runs from before the file dialog opens, so that a page held as soon as the
    // file is chosen is seen; the editor's arrival ends the reading and scaling.
    const watch = await AnswerWatch.start(driver, ['image-editor']);
    await chooseFile(app.process.pid!, display(), () => clickInLogoField('image-field-upload'), files.photo);
    const chosen = performance.now();
    await watch.mark('file chosen');
    await watch.until(shown('image-editor'), 15_000, 'no editor');
    const shownAfter = performance.now() - chosen;
    await watch.until(`return document.querySelector('[data-testid="image-editor-apply"]')?.disabled === false`, 30_000, 'Apply was not enabled');
    await watch.mark('ready');
    await clickTestId(driver, 'image-editor-apply');
    await watch.until(gone('image-editor'), 10_000, 'the editor stays');
    const answers = await watch.stop();
    await driver.wait(async () => (await readSetting(driver, 'clinic_logo')) !== before, 10_000, 'the logo was not stored');
    const stored = (await readSetting(driver, 'clinic_logo'))!;
    const reading = answersBefore(answers, answers.arrivals['image-editor']);
    // The dialog's opening runs from the editor's arrival to Apply enabled (the shown copy loaded).
    const ready = answers.marks.find(([name]) => name === 'ready')![1];
    const opening = answersBefore(answers, ready);
    console.info(
      [
        `a photo of ${(size / 1024 / 1024).toFixed(1)} MiB (${PHOTO_SIDE} × ${PHOTO_SIDE}): the editor shown ${(shownAfter / 1000).toFixed(2)} s after it was chosen`,
        `  while it was read and scaled (a figure under 40 ms counts as 0): ${describeAnswers(reading)}`,
        `  until the editor was ready: ${describeAnswers(opening)}`,
        `  in all, with the editor's opening and Apply: ${describeAnswers(answers)}, of ${answers.hostQuestions} questions and ${answers.scripts} scripts`,
        `  ticks late by more than 40 ms (ms since the start, ms late): ${JSON.stringify(answers.lateTicks)}; answers of the host slower than 40 ms: ${JSON.stringify(answers.slowHostAnswers)}`,
        `  scripts slower than 60 ms: ${JSON.stringify(answers.slowScripts)}; marks ${JSON.stringify(answers.marks)}; editor at ${answers.arrivals['image-editor']}`,
      ].join('\n'),
    );
    expect(stored.startsWith('data:image/png;base64,')).toBe(true);
    const logo = decodePng(Buffer.from(stored.slice(stored.indexOf(',') + 1), 'base64'));
    expect(Math.max(logo.width, logo.height)).toBe(512);
    expect(reading.longestLateTick).toBeLessThan(100);
    expect(reading.longestScript).toBeLessThan(100);
    expect(opening.longestLateTick).toBeLessThan(100);
    expect(opening.longestScript).toBeLessThan(100);
  });

  it('is removed by deleting its row; the width stays for a later logo', async () => {
    await clickInLogoField('image-field-remove');
    await driver.wait(
      async () => (await selectRows(driver, `SELECT key FROM settings WHERE key = 'clinic_logo'`)).length === 0,
      5_000,
      'the logo row was not deleted',
    );
    expect(await readSetting(driver, 'clinic_logo_size')).toBe('260');
    expect(await driver.executeScript(`return document.querySelector('[data-testid="branding-logo-size"]')`)).toBeNull();
  });
});

describe('the PDF section', () => {
  it('writes "Centered" at once, and its preview draws the clinic without a logo', async () => {
    await clickTestId(driver, 'settings-nav-pdf');
    await clickTestId(driver, 'pdf-layout-centered');
    await driver.wait(async () => (await readSetting(driver, 'pdf_layout')) === 'centered', 2_000, 'the layout was not written at once');
    await waitForTestId(driver, 'visit-pdf-preview-frame', 30_000);
    await driver.wait(async () => (await previewPage()).text.includes('Klinika Drita'), 30_000, 'the preview does not show the clinic');
  });

  it('draws a clinic name typed in the clinic details and not saved', async () => {
    await clickTestId(driver, 'settings-nav-clinic');
    const field = byTestId(driver, 'clinic-field-clinicName');
    await driver.wait(async () => (await field.getAttribute('value')) === 'Klinika Drita', 10_000, 'the stored name does not show');
    await field.sendKeys(' e Re');
    await clickTestId(driver, 'settings-nav-pdf');
    await waitForTestId(driver, 'visit-pdf-preview-frame', 30_000);
    await driver.wait(async () => (await previewPage()).text.includes('Klinika Drita e Re'), 30_000, 'the preview does not show the unsaved name');
    expect(await readSetting(driver, 'clinic_name')).toBe('Klinika Drita');
  });
});
