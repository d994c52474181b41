// Visit report benchmark (a script, not a test). In one run, with the PDF renderer in Node as the
// tests use it: the settings window preview's document (the sample consultation with every section
// filled and the personal number as a barcode) beside an empty A4 page with the same library, each
// rendered 20 times after a first run that loads the fonts; median and slowest. Aim: the sample
// well inside the preview's 350 ms pause.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/visitReport.bench.ts
import { Document, Page, type DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { it } from 'vitest';
import { renderPdf } from '../../ui/documents/printPdfDocument';
import { sampleVisitSnapshot } from '../../ui/documents/sampleVisitSnapshot';
import { VisitPdf } from '../../ui/documents/VisitPdf';
import { i18n } from '../../ui/i18n';

const RUNS = 20;
const asDocument = (element: ReactElement) => element as ReactElement<DocumentProps>;
const clinic = {
  clinicName: 'Klinika Drita',
  address: 'Rruga e Kavajës 10',
  city: 'Tirana',
  phone: '044 000 000',
  email: 'info@drita.al',
  doctorTitle: 'Dr.',
  doctorName: 'Arben Krasniqi',
  showBarcode: true,
};

async function timed(make: () => ReactElement<DocumentProps>) {
  const times: number[] = [];
  let size = 0;
  for (let i = 0; i < RUNS + 1; i++) {
    const started = performance.now();
    size = (await renderPdf(make())).length;
    if (i > 0) times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(RUNS / 2)], slowest: times[RUNS - 1], size };
}

it('renders the preview sample with its barcode beside an empty A4 page', async () => {
  await i18n.changeLanguage('sq');
  const empty = await timed(() => asDocument(createElement(Document, null, createElement(Page, { size: 'A4' }))));
  const sample = await timed(() => asDocument(createElement(VisitPdf, { snapshot: sampleVisitSnapshot(), clinic })));
  const row = (name: string, r: typeof empty) =>
    `  ${name.padEnd(34)} median ${r.median.toFixed(1).padStart(6)} ms   slowest ${r.slowest.toFixed(1).padStart(6)} ms   ${(r.size / 1024).toFixed(1)} kB`;
  console.log(`\nVisit report: rendering in Node, ${RUNS} runs after a first
${row('empty A4 page (baseline)', empty)}
${row('sample with barcode', sample)}
  sample / empty: ${(sample.median / empty.median).toFixed(1)}×; preview pause 350 ms, sample median ${((sample.median / 350) * 100).toFixed(0)} % of it\n`);
}, 300_000);
