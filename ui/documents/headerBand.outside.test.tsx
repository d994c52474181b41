// The documents' header as laid out, read back with poppler (pdftotext -bbox, and page 1 drawn
// for the history's logo): a long clinic name beside a long address, in the four documents that
// carry the header. The name keeps half the band (the reports keep it, besides, clear of their
// centred title), and the column beside it wraps its lines in the other half.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { beforeAll, describe, expect, it } from 'vitest';
import { decodePng } from '../../tests/e2e/support/png';
import type { Patient } from '../data';
import { i18n } from '../i18n';
import { buildInvoice } from './buildInvoice';
import { contactParts, type ClinicBranding } from './ClinicBranding';
import { widthBesideTitle } from './DocumentBands';
import { InvoicePdf } from './InvoicePdf';
import { PatientHistoryPdf } from './PatientHistoryPdf';
import { PediatricVisitPdf } from './PediatricVisitPdf';
import { sampleVisitSnapshot } from './sampleVisitSnapshot';
import { solidPngDataUrl } from './testing/solidPng';
import { firstPagePng, renderToFile } from './testing/renderToFile';
import { pdfWords, type PdfWord } from './testing/pdfWords';
import { VisitPdf } from './VisitPdf';

beforeAll(() => i18n.changeLanguage('sq'));

/** The band spans the page's content: A4 less margins of 48. */
const LEFT = 48;
const WIDTH = 595.28 - 2 * LEFT;
const MIDDLE = LEFT + WIDTH / 2;
/** What poppler's word boxes may differ from the layout's by. */
const SLACK = 0.5;

const clinic: ClinicBranding = {
  clinicName: 'Qendra Shëndetësore Familjare Pediatrike Ylberi Kryeqytetit Veriperëndimor',
  // On one line at 8 points, wider than the whole band.
  address: 'Bulevardi Dëshmorët e Kombit, Pallati 14, Shkalla 3, Kati i dytë, pranë Sheshit Skënderbej, përballë Muzeut Historik Kombëtar',
  city: 'Tiranë',
  phone: '+355 69 123 4567',
  email: 'info@ylberi.al',
};
/** The history's right column holds the logo, here as wide as the settings allow. */
const LOGO_COLOUR: [number, number, number] = [0, 102, 204];
const withLogo: ClinicBranding = { ...clinic, logo: solidPngDataUrl(52, 20, LOGO_COLOUR), logoSize: 260 };
const patient = { id: 1, firstName: 'John', lastName: 'Smith', personalNumber: 'P-1', dateOfBirth: '2015-05-03', gender: 'male', phone: '069', city: 'Tirana' } as Patient;

interface Case {
  document: () => ReactElement;
  /** The room the name may take: half the band, or less beside a report's title. */
  nameRoom: () => number;
  /** The texts of the left column and of the right one, as their words stand in the PDF. */
  left: string[];
  right: string[];
  logo?: boolean;
}

const date = new Date(2024, 2, 5, 10, 30);
const CASES: Record<string, Case> = {
  invoice: {
    document: () => createElement(InvoicePdf, { invoice: buildInvoice({ date, refId: 3, patientName: 'John Smith', services: [] }), clinic }),
    nameRoom: () => WIDTH / 2,
    left: [clinic.clinicName!],
    right: contactParts(clinic),
  },
  'visit report': {
    document: () => createElement(VisitPdf, { snapshot: sampleVisitSnapshot(date), clinic }),
    nameRoom: () => widthBesideTitle(i18n.t('encounter.pdf.reportTitle')),
    left: [clinic.clinicName!],
    right: contactParts(clinic),
  },
  'pediatric report': {
    document: () => createElement(PediatricVisitPdf, { snapshot: { patientName: 'Ana', ageLabel: '2 vjeç', vaccinesGiven: [], savedAt: date }, clinic }),
    nameRoom: () => widthBesideTitle(i18n.t('pediatric.print.reportTitle')),
    left: [clinic.clinicName!],
    right: contactParts(clinic),
  },
  'patient history': {
    document: () => createElement(PatientHistoryPdf, { patient, encounters: [], clinic: withLogo }),
    nameRoom: () => WIDTH / 2,
    left: [clinic.clinicName!, contactParts(clinic).join('  ·  ')],
    right: ['Printed'],
    logo: true,
  },
};

/** The words of `text`, where they stand one after another among the page's words. */
function wordsOf(words: PdfWord[], text: string): PdfWord[] {
  const wanted = text.split(/\s+/);
  const at = words.findIndex((_, i) => wanted.every((word, j) => words[i + j]?.text === word));
  expect(at, `"${text}" on page 1, each word whole`).toBeGreaterThanOrEqual(0);
  return words.slice(at, at + wanted.length);
}

/** The words in lines, top to bottom. */
function linesOf(words: PdfWord[]): PdfWord[][] {
  const lines: PdfWord[][] = [];
  for (const word of words) {
    const line = lines.find(([first]) => Math.abs(first.yMin - word.yMin) < 1);
    if (line) line.push(word);
    else lines.push([word]);
  }
  return lines;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** The leftmost and rightmost columns of page 1's pixels of the logo's colour, in points. */
function logoColumns(file: string): [number, number] {
  const page = decodePng(firstPagePng(file, 72));
  let [first, last] = [Infinity, -Infinity];
  for (let y = 0; y < 200; y++) {
    for (let x = 0; x < page.width; x++) {
      const [r, g, b] = page.pixel(x, y);
      if (Math.abs(r - LOGO_COLOUR[0]) + Math.abs(g - LOGO_COLOUR[1]) + Math.abs(b - LOGO_COLOUR[2]) < 30) [first, last] = [Math.min(first, x), Math.max(last, x + 1)];
    }
  }
  return [first, last];
}

describe("the header's two columns, a long clinic name beside a long address", () => {
  it.each(Object.keys(CASES))('share the band in the %s: the name keeps its half, the other column wraps in the other', async (name) => {
    const { document, nameRoom, left, right, logo } = CASES[name];
    const file = await renderToFile(document() as ReactElement<DocumentProps>, `header-${name.replace(' ', '-')}.pdf`);
    const [page] = pdfWords(file);
    const leftWords = left.flatMap((text) => wordsOf(page.words, text));
    const rightWords = right.flatMap((text) => wordsOf(page.words, text));

    for (const word of [...leftWords, ...rightWords]) {
      expect(word.xMin, `"${word.text}" inside the left margin`).toBeGreaterThan(LEFT - SLACK);
      expect(word.xMax, `"${word.text}" inside the right margin`).toBeLessThan(LEFT + WIDTH + SLACK);
    }
    for (const word of leftWords) expect(word.xMax, `"${word.text}" in the left half`).toBeLessThan(MIDDLE + SLACK);
    for (const word of rightWords) expect(word.xMin, `"${word.text}" in the right half`).toBeGreaterThan(MIDDLE - SLACK);

    // The name breaks a line only where a space and the next word would not fit in its room, and
    // keeps to that room.
    const room = nameRoom();
    const lines = linesOf(wordsOf(page.words, clinic.clinicName!));
    expect(lines.length).toBeGreaterThan(1);
    const space = median(lines.flatMap((line) => line.slice(1).map((word, i) => word.xMin - line[i].xMax)));
    lines.forEach((line, i) => {
      const end = line.at(-1)!.xMax - LEFT;
      expect(end, `name line ${i + 1} within its room`).toBeLessThan(room + SLACK);
      const next = lines[i + 1]?.[0];
      if (next) expect(end + space + (next.xMax - next.xMin), `"${next.text}" would not fit on name line ${i + 1}`).toBeGreaterThan(room - SLACK);
    });

    if (logo) {
      const [first, last] = logoColumns(file);
      expect(first, 'the logo in the right half').toBeGreaterThan(MIDDLE - 1);
      expect(last, 'the logo inside the right margin').toBeLessThan(LEFT + WIDTH + 1);
    }
  });
});
