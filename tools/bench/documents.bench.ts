// Documents benchmark (a script, not a test). In one run:
// 1. Rendering with the PDF renderer (in Node, as the tests do): the invoice and patient
//    histories of 20 and 300 encounters with full notes, each rendered 5 times, beside an empty A4
//    page with the same library; time and size, and the time per page. The histories are rendered
//    as the export renders them (renderPatientHistory: in slices, their pages joined). Aim: per
//    page, the history of 300 encounters within 1.5× of the history of 20.
// 2. In the real program (Xvfb): the time from the click on "Export PDF" to the history of 20
//    encounters, then of 300, in the download folder, and the time per page of each; and
//    `fs.write_file` of a print page of the 300-encounter history's size, timed in the page,
//    beside Node writing the same bytes.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/documents.bench.ts
import { Document, Page } from '@react-pdf/renderer';
import type { DocumentProps } from '@react-pdf/renderer';
import { existsSync, mkdtempSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createElement, type ReactElement } from 'react';
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, textOf, waitForTestId } from '../../tests/e2e/shell/page';
import type { ClinicalHistoryEntry, Patient } from '../../ui/data';
import { buildInvoice } from '../../ui/documents/buildInvoice';
import { InvoicePdf } from '../../ui/documents/InvoicePdf';
import { renderPdf } from '../../ui/documents/printPdfDocument';
import { renderPatientHistory } from '../../ui/documents/renderPatientHistory';

const RUNS = 5;
const EXPORTS = 3;
const WRITES = 10;
const median = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
const asDocument = (element: ReactElement) => element as ReactElement<DocumentProps>;

const NOTE = 'Cough and fever for three days, worse at night; no rash. Appetite reduced, drinking well. ';
const full = (times: number) => NOTE.repeat(times).trim();
const PRESCRIPTIONS = JSON.stringify([
  { drug: 'Paracetamol', dose: '250 mg', frequency: '3x daily', duration: '5 days' },
  { drug: 'Amoxicillin', dose: '500 mg', instructions: 'after meals' },
]);

function encounters(count: number): ClinicalHistoryEntry[] {
  return Array.from({ length: count }, (_, i) => ({
    id: count - i,
    createdAt: new Date(Date.UTC(2024, 0, 1) - i * 86_400_000).toISOString().slice(0, 19).replace('T', ' '),
    subjective: full(3),
    objective: full(2),
    assessment: full(1),
    plan: full(2),
    prescriptions: PRESCRIPTIONS,
  }));
}

const patient = {
  id: 1,
  firstName: 'John',
  lastName: 'Smith',
  personalNumber: 'P-1',
  dateOfBirth: '2015-05-03',
  gender: 'male',
  phone: '069 000 000',
  city: 'Tirana',
  email: 'john@example.com',
  bloodType: 'A+',
  allergies: 'Penicillin',
} as Patient;
const clinic = { clinicName: 'Klinika Drita', city: 'Tirana', phone: '044 000 000', doctorName: 'Arben Krasniqi', doctorTitle: 'Dr.' };

const pagesOf = (bytes: Uint8Array) => (Buffer.from(bytes).toString('latin1').match(/\/Type \/Page\b/g) ?? []).length;

async function timedRender(render: () => Promise<Uint8Array>) {
  const times: number[] = [];
  let bytes = new Uint8Array();
  for (let i = 0; i < RUNS + 1; i++) {
    const started = performance.now();
    bytes = await render();
    if (i > 0) times.push(performance.now() - started); // the first run loads the fonts
  }
  return { ms: median(times), size: bytes.length, pages: pagesOf(bytes) };
}

/** Patient 1 with consultations `from` + 1 to `to`, one a day back from yesterday. */
async function fillHistory(driver: WebDriver, from: number, to: number): Promise<void> {
  if (from === 0) {
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, email, blood_type, allergies)
       VALUES (1, 'John', 'Smith', 'P-1', '2015-05-03', 'male', '069 000 000', 'Tirana', 'john@example.com', 'A+', 'Penicillin')`,
    );
  }
  await runSql(
    driver,
    `WITH RECURSIVE n(i) AS (SELECT $1 UNION ALL SELECT i + 1 FROM n WHERE i < $2 - 1)
     INSERT INTO sessions (id, patient_id, status, started_at, ended_at)
     SELECT i + 1, 1, 'active', strftime('%Y-%m-%dT10:00:00.000Z', 'now', '-' || (i + 1) || ' days'),
            strftime('%Y-%m-%dT10:30:00.000Z', 'now', '-' || (i + 1) || ' days') FROM n`,
    [from, to],
  );
  await runSql(
    driver,
    `INSERT INTO session_services (id, session_id, name, price, kind, status) SELECT id, id, 'Consultation', 30, 'consultation', 'final' FROM sessions WHERE id > $1`,
    [from],
  );
  await runSql(
    driver,
    `INSERT INTO general_consultation_service (session_service_id, session_id, subjective, objective, assessment, plan, prescriptions)
     SELECT id, id, $1, $2, $3, $4, $5 FROM session_services WHERE id > $6`,
    [full(3), full(2), full(1), full(2), PRESCRIPTIONS, from],
  );
}

/** The median time from "Export PDF" on the record to the file in the download folder; the
 *  files before are `done`. */
async function timedExports(driver: WebDriver, downloads: string, done: number): Promise<{ ms: number; pages: number }> {
  const times: number[] = [];
  let pages = 0;
  for (let i = done; i < done + EXPORTS; i++) {
    await clickTestId(driver, 'nav-sidebar-home');
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-name');
    await clickTestId(driver, 'patient-name');
    await waitForTestId(driver, 'past-visit-row', 30_000);
    const file = path.join(downloads, i === 0 ? 'history-John-Smith.pdf' : `history-John-Smith (${i}).pdf`);
    const started = performance.now();
    await clickTestId(driver, 'patient-export');
    await driver.wait(async () => existsSync(file) && statSync(file).size > 0, 120_000, `no ${file}`);
    times.push(performance.now() - started);
    await driver.wait(async () => (await textOf(driver, 'patient-export'))?.trim() === 'Export PDF', 60_000);
    pages = pagesOf(readFileSync(file));
  }
  return { ms: median(times), pages };
}

it('documents: render times and sizes, the export in the program, and the page write', async () => {
  const invoice = buildInvoice({
    date: new Date(),
    refId: 17,
    patientName: 'John Smith',
    services: [{ name: 'Consultation', price: 30 }, { name: 'Bandage', price: 10.1 }, { name: 'Advice', price: null }],
  });
  const empty = await timedRender(() => renderPdf(asDocument(createElement(Document, null, createElement(Page, { size: 'A4' })))));
  const invoiced = await timedRender(() => renderPdf(asDocument(createElement(InvoicePdf, { invoice, clinic }))));
  const twenty = await timedRender(() => renderPatientHistory({ patient, encounters: encounters(20), clinic }));
  const many = await timedRender(() => renderPatientHistory({ patient, encounters: encounters(300), clinic }));
  const row = (name: string, r: { ms: number; size: number; pages: number }) =>
    `  ${name.padEnd(34)} ${r.ms.toFixed(1).padStart(8)} ms ${String(r.size).padStart(9)} bytes ${String(r.pages).padStart(4)} pages ${(r.ms / r.pages).toFixed(1).padStart(7)} ms/page`;
  const ratio = many.ms / many.pages / (twenty.ms / twenty.pages);

  // The program: the exports of 20 and of 300 encounters, then the page write.
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const lines: string[] = [];
  try {
    const { driver } = app;
    const downloads = path.join(app.home, 'Downloads');
    await fillHistory(driver, 0, 20);
    const few = await timedExports(driver, downloads, 0);
    await fillHistory(driver, 20, 300);
    const all = await timedExports(driver, downloads, EXPORTS);
    const exportRow = (name: string, r: { ms: number; pages: number }) =>
      `  "Export PDF" to the ${name} in the download folder, median of ${EXPORTS}: ${r.ms.toFixed(0)} ms for ${r.pages} pages, ${(r.ms / r.pages).toFixed(1)} ms/page`;
    lines.push(
      exportRow('20-encounter file', few),
      exportRow('300-encounter file', all),
      `  per page, 300 encounters beside 20: ${(all.ms / all.pages / (few.ms / few.pages)).toFixed(2)}× (aim: at most 1.5×)`,
    );
    const pageSize = Math.ceil(many.size / 3) * 4 + 250;
    const writes = await driver.executeAsyncScript<number[]>(
      `const [size, count, done] = arguments;
       const data = 'A'.repeat(size);
       (async () => {
         const folder = await window.__host.invoke('core.path.resolve_directory', { directory: 'Temp' });
         const times = [];
         for (let i = 0; i < count; i++) {
           const started = performance.now();
           await window.__host.invoke('fs.write_file', { path: folder + 'bench-page.html', data });
           times.push(performance.now() - started);
         }
         return times;
       })().then(done, (e) => done([String(e)]));`,
      pageSize,
      WRITES,
    );
    const folder = mkdtempSync(path.join(tmpdir(), 'sanvelora-bench-'));
    const bytes = Buffer.from('A'.repeat(pageSize));
    const node: number[] = [];
    for (let i = 0; i < WRITES; i++) {
      const started = performance.now();
      writeFileSync(path.join(folder, 'bench-page.html'), bytes, { mode: 0o600 });
      node.push(performance.now() - started);
    }
    lines.push(
      `  fs.write_file of a ${pageSize}-byte page from the page, median of ${WRITES}: ${median(writes).toFixed(1)} ms; Node writing the same bytes: ${median(node).toFixed(2)} ms`,
    );
  } finally {
    await app.stop();
  }

  console.log(`\nDocuments: rendering in Node, median of ${RUNS} after a first run
${row('empty A4 page (baseline)', empty)}
${row('invoice, 3 services', invoiced)}
${row('history, 20 encounters', twenty)}
${row('history, 300 encounters', many)}
  per page, 300 encounters beside 20: ${ratio.toFixed(2)}× (aim: at most 1.5×)
In the program (Xvfb):
${lines.join('\n')}
`);
});
