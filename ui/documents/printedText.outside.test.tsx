// What the four documents print, read back with poppler (pdftotext -bbox), for data that the
// standard fonts cannot draw or that does not fit where it stands: a name in CJK characters, a
// 55-character clinic e-mail, Greek and Cyrillic words run into Latin punctuation, a character
// that no bundled font has, notes of lengths that bring headings to the foot of a page, and the
// "centered" layout on a report of two pages.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { ClinicalHistoryEntry, Patient } from '../data';
import { i18n } from '../i18n';
import { buildInvoice } from './buildInvoice';
import type { ClinicBranding } from './ClinicBranding';
import { InvoicePdf } from './InvoicePdf';
import { PediatricVisitPdf } from './PediatricVisitPdf';
import type { PediatricVisitSnapshot } from './PediatricVisitSnapshot';
import { renderPatientHistory } from './renderPatientHistory';
import { bytesToFile, renderToFile } from './testing/renderToFile';
import { pageLines, pdfWords, type PdfPage } from './testing/pdfWords';
import { VisitPdf } from './VisitPdf';
import type { VisitSnapshot } from './VisitSnapshot';

beforeAll(() => i18n.changeLanguage('sq'));
afterAll(() => i18n.changeLanguage('sq'));

const asDocument = (element: ReactElement) => element as ReactElement<DocumentProps>;

/** Devanagari, which none of the bundled fonts draws. */
const NO_FONT = 'क';
const NAME = `Mei 漢方 (Nëna) Ana-Maria ${NO_FONT}`;
const EMAIL = 'dr.arben.krasniqi.specialist@klinika-mjekesore.ceku.al';
const MIXED =
  'Pacientja Жанна-Мария (Москва), diagnoza Διαβήτης/τύπου 2 dhe «Гипертония», kontroll në Θεσσαλονίκη-Tiranë; ' +
  'shënim: Διαβήτης, Москва, Жанна. ';
const mixed = (times: number) => MIXED.repeat(times).trim();
/** A note of `count` lines, one printed line each. */
const lines = (count: number) =>
  Array.from({ length: count }, (_, i) => `${i + 1}. Kontroll i presionit dhe i sheqerit në gjak, me shënim për Москва.`).join('\n');

const clinic: ClinicBranding = {
  clinicName: 'Klinika Drita',
  address: 'Rruga e Kavajës 10',
  city: 'Tirana',
  phone: '044 000 000',
  email: EMAIL,
  doctorTitle: 'Dr.',
  doctorName: 'Arben Krasniqi',
};

/** The words the data holds, as they should come back: a character no font has as "�". */
const printed = (text: string) => text.replaceAll(NO_FONT, '\uFFFD').split(/\s+/).filter(Boolean);

/** Every word of the data comes back whole, its characters as they are (words a line break
 *  splits come back joined); every word lies inside the page's margins; and no word holds a
 *  hyphen that the word of the data it comes from lacks. */
function expectPrintedAsGiven(pages: PdfPage[], data: string[]) {
  const words = pages.flatMap((page) => page.words);
  const joined = words.map((word) => word.text).join('');
  for (const word of data.flatMap(printed)) expect(joined, `"${word}" as given`).toContain(word);
  for (const page of pages) {
    for (const word of page.words) {
      expect(word.xMin, `"${word.text}" inside the left margin`).toBeGreaterThan(47.9);
      expect(word.xMax, `"${word.text}" inside the right margin`).toBeLessThan(page.width - 47.9);
    }
  }
  const sources = data.flatMap(printed);
  for (const word of words.filter((w) => /[-‐‑]/.test(w.text))) {
    expect(sources.some((source) => source.includes(word.text)) || word.text === '-', `"${word.text}" is in the data`).toBe(true);
  }
}

/** No page but the last ends on a heading. */
function expectNoHeadingLast(pages: PdfPage[], heading: RegExp) {
  for (const page of pages.slice(0, -1)) expect(pageLines(page).at(-1)).not.toMatch(heading);
}

const patient: Patient = {
  id: 1,
  firstName: 'Mei 漢方',
  lastName: `(Nëna) Ana-Maria ${NO_FONT}`,
  personalNumber: '1234567890123',
  dateOfBirth: '1988-04-12',
  gender: 'female',
  email: 'mei@example.com',
  phone: '069 111',
  city: 'Москва',
  bloodType: 'A+',
  allergies: 'Penicilinë',
  medicalHistory: 'Διαβήτης',
  parentName: null,
  createdAt: '2024-03-05 08:00:00',
};

function visitSnapshot(planLines: number, extra: Partial<VisitSnapshot> = {}): VisitSnapshot {
  return {
    patientName: NAME,
    phone: '+355 69 123 4567',
    fullLinkedPatient: patient,
    subjective: mixed(3),
    objective: mixed(2),
    assessment: 'Cefale tensionale.',
    plan: lines(planLines),
    prescriptions: 'Paracetamol 500 mg — 1 tabletë 3x në ditë.',
    recommendations: `Shmangni stresin ${NO_FONT} dhe kafeinën.`,
    savedAt: new Date(2024, 2, 5, 10, 30),
    bp: '130/85',
    heartRate: 76,
    ...extra,
  };
}

let files = 0;
const pdfOf = async (element: ReactElement, name: string) => pdfWords(await renderToFile(asDocument(element), `${name}-${++files}.pdf`));

const VISIT_HEADINGS = /^(PACIENTI|SHENJAT VITALE|SHËNIME|REKOMANDIMET|[AEVP] (Ankesa|Ekzaminimi|Vlerësimi|Plani)|Terapia)$/;
const PEDIATRIC_HEADINGS = /^(MATJET|SHËNIME KLINIKE|VAKSINAT E DHËNA|Ushqyerja|Zhvillimi|Shënime)$/;
const HISTORY_HEADINGS = /^(\d\d [A-Z][a-z]+ \d{4}|[SOVP] (Subjective|Objective|Assessment|Plan)|TERAPIA|PATIENT INFORMATION|CLINICAL HISTORY.*)$/;

describe('the visit report', () => {
  // Plans a line longer each time, so that the headings after it pass the foot of page 1.
  it.each([5, 6, 7, 8, 9, 10, 11, 12, 13, 14])('prints its data as given and keeps its headings with their text (plan of %i lines)', async (planLines) => {
    const snapshot = visitSnapshot(planLines);
    const pages = await pdfOf(createElement(VisitPdf, { snapshot, clinic }), 'visit');
    expectPrintedAsGiven(pages, [NAME, EMAIL, snapshot.subjective, snapshot.plan, snapshot.recommendations!, 'Москва', 'Διαβήτης']);
    expectNoHeadingLast(pages, VISIT_HEADINGS);
  });

  // Notes of three lines, which the renderer never splits across pages, after a complaint a line
  // longer each time, so that their headings pass the foot of page 1.
  it.each([18, 19, 20, 21, 22, 23])('keeps its headings with notes of three lines (complaint of %i lines)', async (complaintLines) => {
    const three = lines(3);
    const snapshot = visitSnapshot(3, { subjective: lines(complaintLines), objective: three, assessment: three, prescriptions: three, recommendations: three });
    const pages = await pdfOf(createElement(VisitPdf, { snapshot, clinic }), 'visit-three');
    expect(pages.length).toBeGreaterThan(1);
    expectNoHeadingLast(pages, VISIT_HEADINGS);
  });

  it('"centered" centres a report of one page and fills both pages of a longer one from the top', async () => {
    const centered = { ...clinic, pdfLayout: 'centered' as const };
    const firstTop = (page: PdfPage) => Math.min(...page.words.map((word) => word.yMin));
    const lastBottom = (page: PdfPage) => Math.max(...page.words.map((word) => word.yMax));
    const short = visitSnapshot(1, { subjective: 'Dhimbje koke.', objective: 'Pa ndryshime.', plan: 'Pushim.' });
    const [one] = await pdfOf(createElement(VisitPdf, { snapshot: short, clinic: centered }), 'visit-centered');
    const [top] = await pdfOf(createElement(VisitPdf, { snapshot: short, clinic }), 'visit-top');
    // Moved down by half the room a top report leaves below its content.
    expect(firstTop(one) - firstTop(top)).toBeCloseTo((top.height - 48 - lastBottom(top)) / 2, -1);
    const two = await pdfOf(createElement(VisitPdf, { snapshot: visitSnapshot(40), clinic: centered }), 'visit-centered');
    expect(two).toHaveLength(2);
    for (const page of two) expect(firstTop(page)).toBeLessThan(60);
  });
});

describe('the pediatric report', () => {
  const snapshot = (notesTimes: number): PediatricVisitSnapshot => ({
    patientName: NAME,
    ageLabel: '2 vjeç',
    guardianLine: 'Mei 方 (Nëna) · +355 69 002',
    weightKg: '12',
    feeding: mixed(6),
    milestones: mixed(notesTimes),
    notes: mixed(4),
    vaccinesGiven: ['Гепатит B — Doza 2'],
    savedAt: new Date(2024, 2, 5, 10, 30),
  });

  it.each([8, 9, 10, 11, 12, 13, 14])('prints its data as given and keeps its headings with their text (milestones of %i)', async (times) => {
    const data = snapshot(times);
    const pages = await pdfOf(createElement(PediatricVisitPdf, { snapshot: data, clinic }), 'pediatric');
    expectPrintedAsGiven(pages, [NAME, EMAIL, data.guardianLine!, data.milestones!, data.vaccinesGiven[0]]);
    expectNoHeadingLast(pages, PEDIATRIC_HEADINGS);
  });

  // The same, after feeding notes a line longer each time.
  it.each([30, 31, 32, 33, 34, 35])('keeps its headings with notes of three lines (feeding of %i lines)', async (feedingLines) => {
    const data = { ...snapshot(1), feeding: lines(feedingLines), milestones: lines(3), notes: lines(3) };
    const pages = await pdfOf(createElement(PediatricVisitPdf, { snapshot: data, clinic }), 'pediatric-three');
    expect(pages.length).toBeGreaterThan(1);
    expectNoHeadingLast(pages, PEDIATRIC_HEADINGS);
  });
});

describe('the invoice', () => {
  it('prints its data as given', async () => {
    const invoice = buildInvoice({
      date: new Date(2024, 2, 5, 9, 5),
      refId: 17,
      patientName: NAME,
      services: [
        { name: 'Konsultë — Διαβήτης/Москва', price: 25 },
        { name: `Analiza 漢方 ${NO_FONT}`, price: 10 },
      ],
    });
    const pages = await pdfOf(createElement(InvoicePdf, { invoice, clinic }), 'invoice');
    expectPrintedAsGiven(pages, [NAME, EMAIL, invoice.invoiceNo, ...invoice.lines.map((line) => line.name)]);
  });
});

describe('the patient history', () => {
  /** Encounters of lengths that do not repeat in step with the pages, so that their ends fall
   *  at every height of a page. */
  const encounters: ClinicalHistoryEntry[] = Array.from({ length: 60 }, (_, i) => ({
    id: 60 - i,
    createdAt: new Date(Date.UTC(2024, 2, 1) - i * 86_400_000).toISOString().slice(0, 19).replace('T', ' '),
    subjective: mixed(1 + ((i * 7) % 4)),
    objective: i % 3 === 0 ? null : mixed(1 + (i % 2)),
    assessment: i % 5 === 0 ? null : 'Διαβήτης/τύπου 2.',
    plan: mixed(1 + ((i * 3) % 3)),
    prescriptions: i % 4 === 0 ? '[{"drug":"Paracetamol","dose":"250 mg","frequency":"3x","duration":"5 days"}]' : null,
  }));

  it.each(['top', 'centered'] as const)('prints its data as given and keeps its headings with their text (%s)', async (pdfLayout) => {
    const bytes = await renderPatientHistory({ patient, encounters, clinic: { ...clinic, pdfLayout } });
    const pages = pdfWords(bytesToFile(bytes, `history-${pdfLayout}.pdf`));
    expect(pages.length).toBeGreaterThan(10);
    expectPrintedAsGiven(pages, [`${patient.firstName} ${patient.lastName}`, EMAIL, patient.city!, encounters[0].subjective!, encounters[1].plan!]);
    expectNoHeadingLast(pages, HISTORY_HEADINGS);
    for (const page of pages) expect(Math.min(...page.words.map((word) => word.yMin)), 'from the top').toBeLessThan(60);
  }, 120_000);

  /** Five encounters of a date, a note of three lines and a therapy of three lines: texts that
   *  the renderer never splits across pages. */
  const threeLineEncounters: ClinicalHistoryEntry[] = Array.from({ length: 5 }, (_, i) => ({
    id: 5 - i,
    createdAt: `2024-03-0${5 - i} 10:00:00`,
    subjective: lines(3),
    objective: null,
    assessment: null,
    plan: null,
    prescriptions: lines(3),
  }));

  // Allergies a line longer in each history of the set move what follows 9.9 points down, less
  // than the band of room in which a heading could be left alone (room for it and two lines of
  // its text, not three). Across the 17, more than an encounter's height, the foot of page 1
  // falls in that band for the date, the note's heading and the therapy's heading alike.
  it.each(Array.from({ length: 17 }, (_, i) => i + 1))('keeps every heading with the start of its text (allergies of %i lines)', async (allergyLines) => {
    const bytes = await renderPatientHistory({ patient: { ...patient, allergies: lines(allergyLines) }, encounters: threeLineEncounters, clinic });
    const pages = pdfWords(bytesToFile(bytes, `history-allergies-${allergyLines}.pdf`));
    expect(pages.length).toBeGreaterThan(1);
    expectNoHeadingLast(pages, HISTORY_HEADINGS);
  });
});
