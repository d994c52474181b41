// Every character as it was typed, for readers the documents are not made with: the four
// documents, holding runs of emoji, emoji sequences (skin tones, joined sequences, the emoji
// selector, a keycap, a flag), Albanian letters typed decomposed (a letter, then its combining
// mark) and an Arabic word with lam and alef joined, read back by poppler (pdftotext),
// pdfminer.six and mupdf (mutool), each text coming back in its composed form (NFC), in the order
// it was typed and with no replacement mark; pypdf, in strict mode, opens each and finds the
// language it names.
// And a picture: "Ë" typed decomposed is drawn as the one letter of the standard fonts.
import { Document, Page } from '@react-pdf/renderer';
import type { DocumentProps } from '@react-pdf/renderer';
import { execFileSync } from 'node:child_process';
import { createElement, type ReactElement } from 'react';
import { afterAll, describe, expect, it } from 'vitest';
import { decodePng } from '../../tests/e2e/support/png';
import { differingShare } from '../../tests/e2e/support/png-compare';
import type { ClinicalHistoryEntry, Patient } from '../data';
import { i18n } from '../i18n';
import { buildInvoice } from './buildInvoice';
import type { ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { InvoicePdf } from './InvoicePdf';
import { PediatricVisitPdf } from './PediatricVisitPdf';
import { renderPatientHistory } from './renderPatientHistory';
import { pythonReaders } from './testing/pythonReaders';
import { bytesToFile, firstPagePng, poppler, renderToFile } from './testing/renderToFile';
import { VisitPdf } from './VisitPdf';

afterAll(() => i18n.changeLanguage('sq'));

const asDocument = (element: ReactElement) => element as ReactElement<DocumentProps>;

/** The texts, as typed. The emoji font draws an emoji by one glyph with any skin tone or none,
 *  so both stand here. */
const TYPED = {
  smiles: '😀'.repeat(40),
  hearts: '❤️'.repeat(10),
  doctors: '👩‍⚕️'.repeat(10),
  sequences: '👍 👍🏽 💉 👋🏿 1️⃣ 🇦🇱 🧑‍🍼 👩🏿‍⚕️',
  albanian: 'E\u0308shte\u0308 c\u0327ante\u0308 C\u0327ELE\u0308S',
  arabic: 'ثلاثة',
};
const NOTE = Object.values(TYPED).join('\n');
/** The invoice's service names, each on one line of its column, so that no price comes between
 *  two lines of one. */
const SERVICES = Object.values({ ...TYPED, smiles: '😀'.repeat(10) });
const NAME = `Mei ${TYPED.albanian} 😀😀`;

const clinic: ClinicBranding = { clinicName: 'Klinika Drita', city: 'Tirana', doctorTitle: 'Dr.', doctorName: 'Arben Krasniqi', showBarcode: true };

const patient: Patient = {
  id: 1,
  firstName: 'Mei',
  lastName: `${TYPED.albanian} 😀😀`,
  personalNumber: '4908152637481',
  dateOfBirth: '1988-04-12',
  gender: 'female',
  email: null,
  phone: '069 111',
  city: TYPED.arabic,
  bloodType: null,
  allergies: TYPED.sequences,
  medicalHistory: TYPED.hearts,
  parentName: null,
  createdAt: '2024-03-05 08:00:00',
};

/** 25 encounters, more than one slice of the history holds, the texts in the first and last. */
const encounters: ClinicalHistoryEntry[] = Array.from({ length: 25 }, (_, i) => ({
  id: 25 - i,
  createdAt: `2024-02-${String(25 - i).padStart(2, '0')} 10:00:00`,
  subjective: i === 0 || i === 24 ? NOTE : 'Kontroll.',
  objective: 'Pa ndryshime.',
  assessment: i === 24 ? TYPED.arabic : null,
  plan: 'Pushim.',
  prescriptions: null,
}));

const DOCUMENTS: Array<[name: string, language: string, texts: string[], render: () => Promise<string>]> = [
  [
    'the visit report with its barcode',
    'sq',
    [NAME, ...Object.values(TYPED)],
    () =>
      renderToFile(
        asDocument(
          createElement(VisitPdf, {
            snapshot: {
              patientName: NAME,
              phone: '069 111',
              fullLinkedPatient: patient,
              subjective: NOTE,
              objective: TYPED.arabic,
              assessment: '',
              plan: TYPED.doctors,
              prescriptions: TYPED.sequences,
              recommendations: TYPED.albanian,
              savedAt: new Date(2024, 2, 5, 10, 30),
            },
            clinic,
          }),
        ),
        'typed-visit.pdf',
      ),
  ],
  [
    'the invoice',
    'en',
    [NAME, ...SERVICES],
    () =>
      renderToFile(
        asDocument(
          createElement(InvoicePdf, {
            invoice: buildInvoice({
              date: new Date(2024, 2, 5, 9, 5),
              refId: 17,
              patientName: NAME,
              services: SERVICES.map((name) => ({ name, price: 10 })),
            }),
            clinic,
          }),
        ),
        'typed-invoice.pdf',
      ),
  ],
  [
    'the patient history, joined from its slices',
    'sq',
    [`Mei ${patient.lastName}`, ...Object.values(TYPED)],
    async () => bytesToFile(await renderPatientHistory({ patient, encounters, clinic }), 'typed-history.pdf'),
  ],
  [
    'the pediatric report',
    'sq',
    [NAME, ...Object.values(TYPED)],
    () =>
      renderToFile(
        asDocument(
          createElement(PediatricVisitPdf, {
            snapshot: {
              patientName: NAME,
              ageLabel: '2 vjeç',
              guardianLine: TYPED.albanian,
              feeding: TYPED.smiles,
              milestones: TYPED.arabic,
              notes: NOTE,
              vaccinesGiven: [TYPED.sequences],
              savedAt: new Date(2024, 2, 5, 10, 30),
            },
            clinic,
          }),
        ),
        'typed-pediatric.pdf',
      ),
  ],
];

/** A reader's text as compared: without white space (where lines break, and whether a reader
 *  puts a space beside an emoji, are layout) and without the marks of direction poppler puts
 *  around a right-to-left word. */
const compared = (text: string) => text.replace(/[\s\u200e\u200f\u202a-\u202e\u2066-\u2069]/gu, '');

describe('every text of the documents as typed', () => {
  it.each(DOCUMENTS)('%s reads back as typed with poppler, pdfminer and mutool, and names its language', async (_, language, texts, render) => {
    await i18n.changeLanguage(language);
    const file = await render();
    const python = pythonReaders(file);
    const readers = {
      poppler: compared(poppler('pdftotext', file)),
      pdfminer: compared(python.text),
      mutool: compared(execFileSync('mutool', ['draw', '-q', '-F', 'txt', file], { encoding: 'utf8' })),
    };
    for (const [reader, text] of Object.entries(readers)) {
      for (const typed of texts) expect(text, `${reader}: ${JSON.stringify(typed)}`).toContain(compared(typed.normalize('NFC')));
      expect(text, `${reader}: a replacement mark`).not.toContain('\uFFFD');
    }
    expect(python.language).toBe(language);
  }, 60_000);
});

describe('a letter typed decomposed', () => {
  const page = async (text: string, name: string) =>
    decodePng(
      firstPagePng(
        await renderToFile(
          asDocument(
            <Document>
              <Page size={[120, 80]} style={{ padding: 10, fontFamily: 'Helvetica' }}>
                <DocText style={{ fontSize: 48 }}>{text}</DocText>
              </Page>
            </Document>,
          ),
          name,
        ),
        144,
      ),
    );

  it('is drawn as the composed letter: "E" and a combining diaeresis as "Ë"', async () => {
    const composed = await page('Ë', 'composed.pdf');
    const decomposed = await page('E\u0308', 'decomposed.pdf');
    const blank = await page(' ', 'blank.pdf');
    expect(differingShare(composed, blank, 48), 'the letter is drawn').toBeGreaterThan(0.02);
    expect(differingShare(decomposed, composed, 48)).toBe(0);
  });
});
