// The invoice and the patient history as other programs read them: rendered in memory, written
// to a file, and read back with poppler-utils.
import { Document, type DocumentProps } from '@react-pdf/renderer';
import { readFileSync } from 'node:fs';
import { createElement, type ReactElement } from 'react';
import { afterAll, describe, expect, it } from 'vitest';
import { decodePng } from '../../tests/e2e/support/png';
import { differingShare } from '../../tests/e2e/support/png-compare';
import type { ClinicalHistoryEntry, Guardian, Patient } from '../data';
import { i18n } from '../i18n';
import { buildInvoice } from './buildInvoice';
import type { ClinicBranding } from './ClinicBranding';
import { ClinicMark } from './ClinicMark';
import { ContactBlock } from './ContactBlock';
import { DocumentFrame } from './DocumentFrame';
import { FooterBand, HeaderBand, ReportTitle } from './DocumentBands';
import { InvoicePdf } from './InvoicePdf';
import { SignatureBlock } from './SignatureBlock';
import { PatientHistoryPdf, type PatientHistoryPdfProps } from './PatientHistoryPdf';
import { firstPagePng, poppler, renderToFile } from './testing/renderToFile';

afterAll(() => i18n.changeLanguage('sq'));

const asDocument = (element: ReactElement) => element as ReactElement<DocumentProps>;

const clinic: ClinicBranding = { clinicName: 'Klinika Drita', city: 'Tirana', phone: '+355 4 222 333', doctorTitle: 'Dr.', doctorName: 'Arben Krasniqi' };
const invoice = buildInvoice({
  date: new Date(2024, 2, 5, 9, 5),
  refId: 17,
  patientName: 'John Smith',
  patientPersonalNumber: 'J100',
  services: [
    { name: 'Consultation', price: 25 },
    { name: 'Bandage', price: 10.1 },
    { name: 'Advice', price: null },
  ],
});

async function invoiceFile(language: string): Promise<string> {
  await i18n.changeLanguage(language);
  return renderToFile(asDocument(createElement(InvoicePdf, { invoice, clinic })), `invoice-${language}.pdf`);
}

/** The text as pdftotext reads it, runs of blanks made one. */
const textOf = (file: string) => poppler('pdftotext', file).replace(/[ \t]+/g, ' ');

describe('the invoice', () => {
  it('reads its number, amounts with two decimals and totals, in English and Albanian', async () => {
    const english = textOf(await invoiceFile('en'));
    for (const line of ['INVOICE', 'NO. FAT-20240305-17', 'DATE 05 March 2024', 'Consultation €25.00', 'Bandage €10.10', 'Advice €0.00', 'Subtotal €35.10', 'Total €35.10', 'Personal No.: J100']) {
      expect(english).toContain(line);
    }
    const albanian = textOf(await invoiceFile('sq'));
    for (const line of ['FATURË', 'NR. FAT-20240305-17', 'Nëntotali €35.10', 'Totali €35.10', 'LËSHUAR NGA']) expect(albanian).toContain(line);
  });

  it('is one A4 page drawn with the standard Helvetica faces only, none embedded', async () => {
    const file = await invoiceFile('en');
    expect(poppler('pdfinfo', file)).toMatch(/Page size:\s+595\.28 x 841\.89 pts \(A4\)/);
    const fonts = poppler('pdffonts', file).trim().split('\n').slice(2);
    expect(fonts.length).toBeGreaterThan(0);
    for (const font of fonts) expect(font).toMatch(/^Helvetica(-Bold)?\s+Type 1\s+WinAnsi\s+no\s+no/);
  });

  it('draws page 1 as the reviewed reference, within a small tolerance', async () => {
    const page = decodePng(firstPagePng(await invoiceFile('en'), 40));
    const reference = decodePng(readFileSync(new URL('./testing/invoice-reference.png', import.meta.url)));
    expect([page.width, page.height]).toEqual([reference.width, reference.height]);
    expect(differingShare(page, reference, 48)).toBeLessThan(0.002);
  });
});

const patient = {
  id: 1,
  firstName: 'Иван',
  lastName: 'Petrov',
  personalNumber: 'X100',
  dateOfBirth: '2019-06-01',
  gender: 'male',
  phone: '+355 69 001',
  city: 'Tirana',
  email: null,
  bloodType: null,
  allergies: null,
} as Patient;

const encounter = (id: number, extra: Partial<ClinicalHistoryEntry>): ClinicalHistoryEntry => ({
  id,
  createdAt: '2024-03-04 10:00:00',
  subjective: null,
  objective: null,
  assessment: null,
  plan: null,
  prescriptions: null,
  ...extra,
});

const guardian = (id: number, name: string, isPrimary: boolean, phone: string | null = null) =>
  ({ id, patientId: 1, name, phone, isPrimary, sortOrder: id }) as Guardian;

async function historyText(props: Partial<PatientHistoryPdfProps>, name: string) {
  const file = await renderToFile(asDocument(createElement(PatientHistoryPdf, { patient, encounters: [], ...props })), name);
  return { file, text: textOf(file) };
}

describe('the patient history', () => {
  it('counts its encounters, prints the chosen guardian, and draws "≥" and Cyrillic in the fallback font', async () => {
    await i18n.changeLanguage('sq');
    const { file, text } = await historyText(
      {
        clinic,
        encounters: [
          encounter(3, { subjective: 'Fever ≥ 38 °C', prescriptions: '[{"drug":"Paracetamol","dose":"250 mg","frequency":"3x","duration":"5 days"}]' }),
          encounter(2, { plan: 'Rest' }),
          encounter(1, {}),
        ],
        guardians: [guardian(1, 'Maria Petrova', false), guardian(2, 'Oleg Petrov', true, '+355 69 002')],
      },
      'history-three.pdf',
    );
    for (const line of ['CLINICAL HISTORY (3 ENCOUNTERS)', 'Иван Petrov', 'Fever ≥ 38 °C', 'Parent/Guardian Oleg Petrov · +355 69 002', 'TERAPIA', 'Paracetamol — 250 mg — 3x · 5 days', 'Date of Birth 01 June 2019', 'Subjective', 'Plan']) {
      expect(text).toContain(line);
    }
    expect(text).not.toContain('Maria Petrova');
    expect(text).not.toContain('Patient History');
    const fonts = poppler('pdffonts', file);
    expect(fonts).toMatch(/\+DejaVuSans\s+CID TrueType\s+Identity-H\s+yes\s+yes/);
    expect(fonts).toMatch(/\+DejaVuSans-Bold\s+CID TrueType\s+Identity-H\s+yes\s+yes/);
  });

  it('without encounters, doctor or clinic name says so, and embeds no font for plain Latin text', async () => {
    const { file, text } = await historyText({ patient: { ...patient, firstName: 'John' } }, 'history-empty.pdf');
    expect(text).toContain('CLINICAL HISTORY (0 ENCOUNTERS)');
    expect(text).toContain('No encounters recorded.');
    expect(text).toContain('Patient History');
    expect(text).not.toContain('Parent/Guardian');
    expect(poppler('pdffonts', file)).not.toMatch(/yes\s+yes/);
  });

  it('writes "encounter" for exactly one', async () => {
    const { text } = await historyText({ encounters: [encounter(1, { assessment: 'Healthy' })] }, 'history-one.pdf');
    expect(text).toContain('CLINICAL HISTORY (1 ENCOUNTER)');
  });
});

describe('the shared blocks in the reports\' form', () => {
  it('draw the fallback mark, the centred title over the band, the contact block and the one-line doctor', async () => {
    const branding: ClinicBranding = { city: 'Tirana', email: 'a@b.al', doctorTitle: 'Dr.', doctorName: 'Arben Krasniqi' };
    const file = await renderToFile(
      asDocument(
        <Document>
          <DocumentFrame color="#1a1a1a">
            <HeaderBand
              ruleColor="#c0c0c0"
              left={<ClinicMark clinic={branding} fallback="Visit Summary" />}
              right={<ContactBlock clinic={branding} label="Contact" form="report" />}
              overlay={<ReportTitle text="CONSULTATION REPORT" />}
            />
            <FooterBand space={28} ruleColor="#c0c0c0" left={null} right={<SignatureBlock clinic={branding} label="Medical Director" form="report" />} />
          </DocumentFrame>
        </Document>,
      ),
      'blocks.pdf',
    );
    const lines = textOf(file)
      .split('\n')
      .map((line) => line.trim())
      .filter(Boolean);
    expect(lines).toEqual(['Visit Summary CONSULTATION REPORT CONTACT', 'Tirana', 'a@b.al', 'MEDICAL DIRECTOR', 'Dr. Arben Krasniqi']);
  });
});
