// The pediatric consultation report in the real program: a child's checkup of a year ago printed
// from the visit screen, with the growth charts on a second page as pictures and without them,
// shown in a new window and handed to the default program for HTML files (a recorder placed in
// the test home), and read back with poppler-utils; then once more in English.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, reload, start, storeSettings } from './shell/page';
import { OPENED_RECORD, recordingHtmlOpener, type LaunchedApp } from './support/launch-app';
import { addCheckupChild, closePrintWindow, openCheckup, openPrintDialog, pressPrint } from './support/pediatric-checkup';
import { decodePng, type DecodedPng } from './support/png';
import { differingShare } from './support/png-compare';
import { readPrintPage } from './support/print-page';

// The chart pictures as they were reviewed by eye once; a missing file is written from this run
// and fails the test, to be reviewed and committed.
const REVIEWED = (metric: string) => path.join(import.meta.dirname, '..', 'fixtures', `pediatric-print-${metric}.png`);

let app: LaunchedApp;
let driver: WebDriver;
let visitDay = '';

beforeAll(async () => {
  app = await start({
    settings: { ...ONBOARDED, module_pediatrics: 'true', clinic_name: 'Klinika Drita', doctor_name: 'Arben Krasniqi', doctor_title: 'Dr.' },
    language: 'sq',
    tz: 'Europe/Tirane',
    files: recordingHtmlOpener,
  });
  driver = app.driver;
  ({ visitDay } = await addCheckupChild(driver));
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

const openedLines = () => {
  const record = path.join(app.home, OPENED_RECORD);
  return existsSync(record) ? readFileSync(record, 'utf8').split('\n').filter(Boolean) : [];
};

/** Prints from the visit screen with the switch set as given; answers the print page's file and
 *  its PDF, once the new window is there and the default program has been handed the file. */
async function print(includeCharts: boolean, confirmText: string): Promise<{ file: string; pdf: string; text: string; popupTitle: string }> {
  await openCheckup(driver);
  expect(await openPrintDialog(driver, includeCharts)).toBe(confirmText);
  const linesBefore = openedLines().length;
  const popup = await pressPrint(driver);
  await driver.wait(async () => openedLines().length > linesBefore, 30_000, 'the default program was not handed the page');

  const popupTitle = await closePrintWindow(driver, popup);

  const file = path.join(app.env.XDG_RUNTIME_DIR!, 'sanvelora-tmp', `pediatric-Ana-Hoxha-${visitDay}.html`);
  const opened = openedLines().at(-1)!;
  expect([file, `file://${file}`]).toContain(opened);
  const { text } = readPrintPage(file);
  return { file, pdf: `${file}.pdf`, text, popupTitle };
}

const pages = (pdf: string) => Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))![1]);
/** The rows pdfimages lists, as columns. */
const listed = (pdf: string) =>
  execFileSync('pdfimages', ['-list', pdf], { encoding: 'utf8' })
    .trim()
    .split('\n')
    .slice(2)
    .map((line) => line.trim().split(/\s+/));
/** The pictures, masks aside: page, width and height. */
const pictures = (pdf: string) =>
  listed(pdf)
    .filter((columns) => columns[2] !== 'smask')
    .map((columns) => columns.slice(0, 1).concat(columns.slice(3, 5)).join(' '));

/** The share of pixels near the given colour. */
function colourShare(image: DecodedPng, [r, g, b]: [number, number, number]): number {
  let near = 0;
  for (let y = 0; y < image.height; y += 2) {
    for (let x = 0; x < image.width; x += 2) {
      const p = image.pixel(x, y);
      if (Math.abs(p[0] - r) < 40 && Math.abs(p[1] - g) < 40 && Math.abs(p[2] - b) < 40) near += 1;
    }
  }
  return near / ((image.width * image.height) / 4);
}

describe('the pediatric consultation report', () => {
  it('prints with the growth charts on a second page, as pictures of the reviewed charts', async () => {
    const { pdf, text, popupTitle } = await print(true, 'Printo');
    expect(popupTitle).toBe('Ana Hoxha — Grafikët e Rritjes');
    expect(pages(pdf)).toBe(2);
    const second = execFileSync('pdftotext', ['-layout', '-f', '2', '-l', '2', pdf, '-'], { encoding: 'utf8' });
    expect(second.trim().split(/\s*\n\s*/).slice(0, 2)).toEqual(['GRAFIKËT E RRITJES', 'Pesha sipas Moshës']);
    expect(second).toContain('Gjatësia sipas Moshës');
    expect(text).toContain('Konsulta Pediatrike');
    expect(pictures(pdf)).toEqual(['2 1360 480', '2 1360 480']);

    // pdfimages writes one file per listed object, masks included, in the order of its list.
    const folder = mkdtempSync(path.join(tmpdir(), 'pediatric-print-'));
    execFileSync('pdfimages', ['-png', pdf, path.join(folder, 'chart')]);
    const kinds = listed(pdf).map((columns) => columns[2]);
    const files = readdirSync(folder).sort().filter((_, i) => kinds[i] === 'image');
    expect(files).toHaveLength(2);
    const missing: string[] = [];
    for (const [i, metric] of ['weight', 'length'].entries()) {
      const bytes = readFileSync(path.join(folder, files[i]));
      const reference = REVIEWED(metric);
      if (!existsSync(reference)) {
        writeFileSync(reference, bytes);
        missing.push(reference);
        continue;
      }
      const image = decodePng(bytes);
      const reviewed = decodePng(readFileSync(reference));
      expect([image.width, image.height]).toEqual([reviewed.width, reviewed.height]);
      expect(differingShare(image, reviewed, 40)).toBeLessThan(0.01);
      // The child's line in the print red and the dark median curve are both drawn.
      expect(colourShare(image, [197, 15, 31])).toBeGreaterThan(0.001);
      expect(colourShare(image, [36, 36, 36])).toBeGreaterThan(0.001);
    }
    expect(missing).toEqual([]);
  });

  it('prints one page without pictures with the switch off, with the age at the visit and the findings as typed', async () => {
    const { pdf, text } = await print(false, 'Printo');
    expect(pages(pdf)).toBe(1);
    expect(pictures(pdf)).toEqual([]);
    for (const line of ['Ana Hoxha', '14 muaj', 'Drita Hoxha (Nëna) · 044 123 456', 'PESHA 9.40 kg', 'GJATËSIA 76.0 cm', 'TEMPERATURA 36.6 °C', 'Rritje e mirë', 'Hepatiti B (HepB) — Doza 2', 'Dr. Arben Krasniqi']) {
      expect(text).toContain(line);
    }
    expect(text).not.toContain('GRAFIKËT E RRITJES');
    expect(text).not.toContain('vjeç');
  });

  it('prints in English with the interface in English', async () => {
    await storeSettings(driver, { language: 'en' });
    await reload(driver);
    const { text, popupTitle } = await print(false, 'Print');
    expect(popupTitle).toBe('Ana Hoxha — Growth Charts');
    for (const line of ['Pediatric Consultation', '14 months old', 'Drita Hoxha (Mother) · 044 123 456', 'WEIGHT 9.40 kg', 'LENGTH/HEIGHT 76.0 cm', 'Hepatiti B (HepB) — Dose 2', 'MEDICAL DIRECTOR']) {
      expect(text).toContain(line);
    }
  });
});
