// The visit report in the real program, in English and in a time zone east of UTC: a final
// consultation printed from the visit screen, shown in a window of the patient's name, written
// into the private temporary folder and handed to the default program (a recorder placed in the
// test home), its PDF carrying the personal number as a barcode that zbarimg reads, or none when
// the setting is off; and the live preview in the settings window, drawn from the sample, its page
// painted by the interface into a canvas (a spinner in the empty page until then).
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { sampleVisitSnapshot } from '../../ui/documents/sampleVisitSnapshot';
import { ONBOARDED, byTestId, clickTestId, hasTestId, runSql, start, storeSettings, waitForTestId } from './shell/page';
import { decodePng, type DecodedPng } from './support/png';
import { showsDrawnPage } from './support/png-compare';
import { OPENED_RECORD, recordingHtmlOpener, type LaunchedApp } from './support/launch-app';
import { readPrintPage } from './support/print-page';

let app: LaunchedApp;
beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, pdf_show_barcode: 'true' }, language: 'en', tz: 'Europe/Tirane', files: recordingHtmlOpener });
  const { driver } = app;
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES (1, 'Ana #2', 'Hoxha', '1234567890123', '1990-05-06', 'female', '069 111', 'Tirana')`,
  );
  await runSql(
    driver,
    `INSERT INTO sessions (id, patient_id, status, scheduled_at, started_at, ended_at)
     VALUES (5, 1, 'active', strftime('%Y-%m-%dT10:00', 'now', '-1 days'),
             strftime('%Y-%m-%dT09:00:00.000Z', 'now', '-1 days'), strftime('%Y-%m-%dT09:30:00.000Z', 'now', '-1 days'))`,
  );
  await runSql(driver, `INSERT INTO session_services (id, session_id, name, price, kind, status) VALUES (1, 5, 'Konsultë', 25, 'consultation', 'final')`);
  await runSql(
    driver,
    `INSERT INTO general_consultation_service (session_service_id, session_id, assessment, bp, temperature)
     VALUES (1, 5, 'Cefale tensionale.', '130/85', '36,6')`,
  );
});
afterAll(async () => {
  await app?.stop();
});

/** What zbarimg reads on page 1 of the PDF at 300 dpi; none when it finds no symbol. */
function barcodesIn(pdf: string): string[] {
  execFileSync('pdftoppm', ['-png', '-r', '300', '-f', '1', '-l', '1', '-singlefile', pdf, `${pdf}-300`]);
  try {
    return execFileSync('zbarimg', ['-q', `${pdf}-300.png`], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim().split('\n');
  } catch (error) {
    if ((error as { status?: number }).status === 4) return [];
    throw error;
  }
}

const openedLines = () => {
  const file = path.join(app.home, OPENED_RECORD);
  return existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
};

/** Prints the consultation from the visit screen; the new window's handle. */
async function printConsultation(driver: WebDriver): Promise<string> {
  const before = await driver.getAllWindowHandles();
  const opened = openedLines().length;
  await clickTestId(driver, 'visit-item-print');
  await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 20_000, 'no report window');
  await driver.wait(async () => openedLines().length > opened, 20_000, 'the default program was not started');
  return (await driver.getAllWindowHandles()).find((handle) => !before.includes(handle))!;
}

describe('the visit report', () => {
  it('prints from the visit screen with the barcode, and without it once the setting is off', async () => {
    const { driver } = app;
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-name');
    await clickTestId(driver, 'patient-name');
    await waitForTestId(driver, 'past-visit-row');
    await clickTestId(driver, 'past-visit-row');
    await waitForTestId(driver, 'visit-item-print');

    const [{ created_at: createdAt }] = (await runSql(driver, 'SELECT created_at FROM session_services WHERE id = 1')) as Array<{ created_at: string }>;
    const day = await driver.executeScript<string>(
      `const d = new Date(arguments[0].replace(' ', 'T') + 'Z');
       return [d.getFullYear(), String(d.getMonth() + 1).padStart(2, '0'), String(d.getDate()).padStart(2, '0')].join('-');`,
      createdAt,
    );
    const file = path.join(app.env.XDG_RUNTIME_DIR!, 'sanvelora-tmp', `visit-Ana-#2-Hoxha-${day}.html`);

    const shown = await printConsultation(driver);
    await driver.switchTo().window(shown);
    try {
      expect(await driver.getTitle()).toBe('Ana #2 Hoxha — Visit');
    } finally {
      await driver.executeScript('window.close()');
      await driver.switchTo().window('main');
    }
    // GIO hands a local file to the program as its path, whether it was given the address or not.
    expect([file, pathToFileURL(file).href]).toContain(openedLines().at(-1));
    const { text } = readPrintPage(file);
    for (const line of ['Visit Summary', 'Medical report', 'Ana #2 Hoxha', '36.6 °C', '130/85 mmHg', 'Cefale tensionale.', 'Vlerësimi', '6.5.1990']) {
      expect(text).toContain(line);
    }
    expect(barcodesIn(`${file}.pdf`)).toEqual(['CODE-39:1234567890123']);

    await storeSettings(driver, { pdf_show_barcode: 'false' });
    await driver.switchTo().window(await printConsultation(driver));
    await driver.executeScript('window.close()');
    await driver.switchTo().window('main');
    readPrintPage(file);
    expect(barcodesIn(`${file}.pdf`)).toEqual([]);
  });

  it('is previewed in the settings window, from the sample, with the stored branding', async () => {
    const { driver } = app;
    await storeSettings(driver, { pdf_show_barcode: 'true' });
    await clickTestId(driver, 'nav-sidebar-settings');
    await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
    await driver.switchTo().window('settings');
    try {
      await clickTestId(driver, 'settings-nav-pdf');
      await waitForTestId(driver, 'visit-pdf-preview-frame', 30_000);
      // The settings arrive one after another and the preview follows each, so the frame may first
      // show a page drawn before the barcode setting was read: wait for the one with every setting.
      const pdf = path.join(app.home, 'preview.pdf');
      let shape = { width: 0, height: 1, title: '', src: '' };
      let barcodes: string[] = [];
      const expected = [`CODE-39:${sampleVisitSnapshot().fullLinkedPatient!.personalNumber}`];
      await driver.wait(
        async () => {
          shape = await driver.executeScript<typeof shape>(`
            const page = document.querySelector('[data-testid="visit-pdf-preview-page"]').getBoundingClientRect();
            const frame = document.querySelector('[data-testid="visit-pdf-preview-frame"]');
            frame.scrollIntoView();
            return { width: page.width, height: page.height, title: frame.title, src: frame.src };`);
          // The frame's document, read back in the page.
          const base64 = await driver.executeAsyncScript<string>(`
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((r) => r.arrayBuffer()).then((buffer) => {
              let binary = '';
              for (const byte of new Uint8Array(buffer)) binary += String.fromCharCode(byte);
              done(btoa(binary));
            }, (e) => done('failed: ' + e));`, shape.src);
          if (base64.startsWith('failed')) return false;
          writeFileSync(pdf, Buffer.from(base64, 'base64'));
          barcodes = barcodesIn(pdf);
          return barcodes.length > 0;
        },
        30_000,
        'the preview never showed the barcode',
      );
      expect(shape.width / shape.height).toBeCloseTo(210 / 297, 2);
      expect(shape.title).toBe('Visit report preview');
      expect(shape.src).toMatch(/^blob:/);
      expect(execFileSync('pdftotext', ['-layout', pdf, '-']).toString()).toContain('Cefale tensionale.');
      expect(barcodes).toEqual(expected);

      // The viewer draws the white page with dark text on it.
      await driver.wait(
        async () =>
          showsDrawnPage(decodePng(Buffer.from(await byTestId(driver, 'visit-pdf-preview-frame').takeScreenshot(), 'base64'))),
        30_000,
        'the preview shows no page',
      );
    } finally {
      await driver.switchTo().window('main');
    }
  });

  it('is drawn by the interface: a spinner in the empty page, then a canvas with the PDF’s first page', async () => {
    const { driver } = app;
    if (!(await driver.getAllWindowHandles()).includes('settings')) {
      await clickTestId(driver, 'nav-sidebar-settings');
      await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
    }
    await driver.switchTo().window('settings');
    try {
      await clickTestId(driver, 'settings-nav-clinic');
      await waitForTestId(driver, 'clinic-save');
      await driver.executeScript(`document.querySelector('[data-testid="settings-nav-pdf"]').click()`);
      // The empty page shows the spinner as soon as it shows at all (its page comes 350 ms later at the earliest).
      let first: { waiting: boolean; canvas: boolean } | null = null;
      await driver.wait(async () => {
        first = await driver.executeScript<typeof first>(`
          const page = document.querySelector('[data-testid="visit-pdf-preview-page"]');
          return page && { waiting: page.querySelector('[data-testid="visit-pdf-preview-page-loading"]') !== null,
                           canvas: page.querySelector('[data-testid="visit-pdf-preview-frame"]')?.shadowRoot.querySelector('canvas') != null };`);
        return first !== null;
      }, 10_000, 'the PDF section does not show');
      expect(first).toEqual({ waiting: true, canvas: false });
      await driver.wait(async () => !(await hasTestId(driver, 'visit-pdf-preview-page-loading')), 30_000, 'the spinner stayed');
      // The canvas's pixels, and the PDF at the frame's src drawn by poppler at the canvas's size.
      const drawn = await driver.executeAsyncScript<{ png: string; pdf: string; width: number; css: number }>(`
        const done = arguments[arguments.length - 1];
        const frame = document.querySelector('[data-testid="visit-pdf-preview-frame"]');
        const canvas = frame.shadowRoot.querySelector('canvas');
        fetch(frame.src).then((r) => r.arrayBuffer()).then((buffer) => {
          let binary = '';
          for (const byte of new Uint8Array(buffer)) binary += String.fromCharCode(byte);
          done({ png: canvas.toDataURL('image/png'), pdf: btoa(binary), width: canvas.width, css: frame.getBoundingClientRect().width });
        });`);
      const canvas = decodePng(Buffer.from(drawn.png.slice(drawn.png.indexOf(',') + 1), 'base64'));
      expect(Math.abs(canvas.width - drawn.css * (await driver.executeScript<number>('return devicePixelRatio')))).toBeLessThanOrEqual(1);
      expect(canvas.height / canvas.width).toBeCloseTo(297 / 210, 2);
      expect(showsDrawnPage(canvas)).toBe(true);
      const pdf = path.join(app.home, 'drawn.pdf');
      writeFileSync(pdf, Buffer.from(drawn.pdf, 'base64'));
      const size = ['-scale-to-x', String(canvas.width), '-scale-to-y', String(canvas.height)];
      execFileSync('pdftoppm', ['-png', ...size, '-f', '1', '-l', '1', '-singlefile', pdf, `${pdf}-page`]);
      // The lines of ink down the page match those of the PDF's first page (the faces poppler
      // substitutes for Helvetica are wider, so only the rows are compared).
      const inkRows = (page: DecodedPng) =>
        Array.from({ length: page.height }, (_, y) => Array.from({ length: page.width }, (_, x) => page.pixel(x, y)).some(([r, g, b]) => r + g + b < 300));
      const ours = inkRows(canvas);
      const poppler = inkRows(decodePng(readFileSync(`${pdf}-page.png`)));
      const agreeing = ours.filter((ink, y) => ink === poppler[y]).length / ours.length;
      expect(agreeing).toBeGreaterThan(0.95);
    } finally {
      await driver.switchTo().window('main');
    }
  });
});
