// PDF section benchmark (a script, not a test): in the settings window of the real program, the
// time from the click on the PDF section in the navigation to the first page of the visit report
// preview drawn on screen, beside the document's own render time. "Drawn" is what a screenshot of
// the preview's A4 box shows: a white page with dark text on it (the box is grey while empty).
// Screenshots of the box are taken one after another from the click; the time is taken in Node
// from the click to the end of the first screenshot that shows the page, and the time to its start
// is printed too (the page came between the two). Where the interface draws the page itself, the
// page's own time from the click to the animation frame after its canvas was put on screen (its
// "pagedrawn" event) is printed beside it. The floor is the document's render: the sample
// with its barcode rendered in Node in the same run (as `visitReport.bench.ts` does) and, where
// the interface times it, in the settings window itself. The preview waits 350 ms after it opens
// before it renders (the pause that gathers a burst of edits into one render).
// Each settings window is opened afresh: its first choice of the section loads the renderer's code
// (cold); then the section is left for the clinic section and chosen again (warm).
// Aim: within 1 s of the click, with a loading state until then.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/pdfPreview.bench.ts
import { Document, Page, type DocumentProps } from '@react-pdf/renderer';
import { execFileSync } from 'node:child_process';
import { createElement, type ReactElement } from 'react';
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, byTestId, clickTestId, start, waitForTestId } from '../../tests/e2e/shell/page';
import { decodePng } from '../../tests/e2e/support/png';
import { showsDrawnPage } from '../../tests/e2e/support/png-compare';
import { renderPdf } from '../../ui/documents/printPdfDocument';
import { sampleVisitSnapshot } from '../../ui/documents/sampleVisitSnapshot';
import { VisitPdf } from '../../ui/documents/VisitPdf';
import { i18n } from '../../ui/i18n';
import { median } from './timings';

const WINDOWS = Number(process.env.PDF_BENCH_WINDOWS ?? 3);
const CHOICES = Number(process.env.PDF_BENCH_CHOICES ?? 6);
const GIVE_UP_MS = 60_000;

const BRANDING = {
  clinic_name: 'Klinika Drita',
  address: 'Rruga e Kavajës 10',
  city: 'Tirana',
  phone: '044 000 000',
  email: 'info@drita.al',
  doctor_title: 'Dr.',
  doctor_name: 'Arben Krasniqi',
  pdf_show_barcode: 'true',
};

interface Choice {
  /** From the click to the end of the first screenshot showing the page. */
  shown: number;
  /** From the click to the start of that screenshot. */
  shownAfter: number;
  /** The page's own time from the click to the frame after its canvas was painted, if it tells. */
  drawn: number | null;
  /** The document's render time in the window, if the interface times it. */
  render: number | null;
}

// Clicks the section in the page and keeps the time of the click and of the preview's first
// painted page (its "pagedrawn" event, then the next animation frame) on the window.
const CLICK = `
  const bench = (window.__pdfBench = { clicked: performance.now(), drawn: null });
  performance.clearMeasures('visit-report-render');
  document.addEventListener('pagedrawn', () => {
    requestAnimationFrame(() => { if (bench.drawn === null) bench.drawn = performance.now() - bench.clicked; });
  }, { once: true, capture: true });
  document.querySelector('[data-testid="settings-nav-pdf"]').click();`;

const READ_PAGE_TIMES = `
  const bench = window.__pdfBench;
  const render = performance.getEntriesByName('visit-report-render').at(-1);
  return { drawn: bench.drawn, render: render ? render.duration : null };`;

async function chooseSection(driver: WebDriver): Promise<Choice> {
  await clickTestId(driver, 'settings-nav-clinic');
  await waitForTestId(driver, 'clinic-save');
  const clicked = performance.now();
  await driver.executeScript(CLICK);
  await waitForTestId(driver, 'visit-pdf-preview-page');
  await driver.executeScript(`document.querySelector('[data-testid="visit-pdf-preview-page"]').scrollIntoView({ block: 'nearest' })`);
  const box = byTestId(driver, 'visit-pdf-preview-page');
  for (;;) {
    const before = performance.now();
    const shot = decodePng(Buffer.from(await box.takeScreenshot(), 'base64'));
    const after = performance.now();
    if (showsDrawnPage(shot, 2)) {
      // Let the page's own frame pass before its times are read.
      await driver.wait(async () => (await driver.executeScript<{ drawn: number | null }>(READ_PAGE_TIMES)).drawn !== null, 2_000).catch(() => undefined);
      const page = await driver.executeScript<{ drawn: number | null; render: number | null }>(READ_PAGE_TIMES);
      return { shown: after - clicked, shownAfter: before - clicked, ...page };
    }
    if (after - clicked > GIVE_UP_MS) throw new Error(`the preview showed no page within ${GIVE_UP_MS / 1000} s`);
  }
}

async function openSettings(driver: WebDriver): Promise<void> {
  await driver.switchTo().window('main');
  await clickTestId(driver, 'nav-sidebar-settings');
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
  await driver.switchTo().window('settings');
  await waitForTestId(driver, 'clinic-save');
}

async function closeSettings(driver: WebDriver): Promise<void> {
  await driver.executeScript('window.close()');
  await driver.switchTo().window('main');
  await driver.wait(async () => !(await driver.getAllWindowHandles()).includes('settings'), 15_000, 'the settings window stayed open');
}

async function renderInNode(runs: number): Promise<{ sample: number; empty: number }> {
  await i18n.changeLanguage('sq');
  const clinic = { clinicName: BRANDING.clinic_name, doctorName: BRANDING.doctor_name, doctorTitle: BRANDING.doctor_title, showBarcode: true };
  const timed = async (make: () => ReactElement<DocumentProps>) => {
    const times: number[] = [];
    for (let i = 0; i <= runs; i++) {
      const started = performance.now();
      await renderPdf(make());
      if (i > 0) times.push(performance.now() - started);
    }
    return median(times);
  };
  return {
    empty: await timed(() => createElement(Document, null, createElement(Page, { size: 'A4' })) as ReactElement<DocumentProps>),
    sample: await timed(() => createElement(VisitPdf, { snapshot: sampleVisitSnapshot(), clinic }) as ReactElement<DocumentProps>),
  };
}

const ms = (value: number | null | undefined) => (value == null ? '     —' : `${value.toFixed(0).padStart(6)}`);

it('times the PDF section from its choice to the preview page drawn, beside the document render', async () => {
  const app = await start({ settings: { ...ONBOARDED, ...BRANDING } });
  const { driver } = app;
  const cold: Choice[] = [];
  const warm: Choice[] = [];
  try {
    await waitForTestId(driver, 'nav-sidebar-home');
    for (let w = 0; w < WINDOWS; w++) {
      await openSettings(driver);
      for (let c = 0; c < CHOICES; c++) (c === 0 ? cold : warm).push(await chooseSection(driver));
      await closeSettings(driver);
    }
  } finally {
    await app.stop();
  }
  const node = await renderInNode(10);
  const load = execFileSync('uptime').toString().trim();
  const line = (name: string, r: Choice) =>
    `  ${name.padEnd(10)} on screen ${ms(r.shown)} ms (after ${ms(r.shownAfter)} ms)   page's own frame ${ms(r.drawn)} ms   render in the window ${ms(r.render)} ms`;
  const medianOf = (list: Choice[], pick: (c: Choice) => number | null) => {
    const values = list.map(pick).filter((v): v is number => v !== null);
    return values.length === 0 ? null : median(values);
  };
  const row = (name: string, list: Choice[]) =>
    `  ${name.padEnd(24)} on screen ${ms(medianOf(list, (c) => c.shown))} ms   page's own frame ${ms(medianOf(list, (c) => c.drawn))} ms   render in the window ${ms(medianOf(list, (c) => c.render))} ms`;
  console.log(`
PDF section: click to the preview's first page on screen (${WINDOWS} windows, ${CHOICES} choices each; ${load})
${cold.map((c, i) => line(`cold ${i + 1}`, c)).join('\n')}
${warm.map((c, i) => line(`warm ${i + 1}`, c)).join('\n')}
  medians:
${row(`cold (${cold.length})`, cold)}
${row(`warm (${warm.length})`, warm)}
  floor: the document's render in Node ${node.sample.toFixed(0)} ms (an empty A4 page ${node.empty.toFixed(0)} ms), plus the preview's 350 ms pause
  aim: within 1000 ms of the click
`);
}, 900_000);
