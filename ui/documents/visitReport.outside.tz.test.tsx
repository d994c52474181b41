// The visit report as other programs read it: rendered in memory, written to a file, and read
// back with poppler-utils and zbarimg. Run under UTC and under Europe/Tirane (east of UTC).
import type { DocumentProps } from '@react-pdf/renderer';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createElement, type ReactElement } from 'react';
import { afterAll, describe, expect, it } from 'vitest';
import { decodePng } from '../../tests/e2e/support/png';
import { differingShare } from '../../tests/e2e/support/png-compare';
import type { Patient } from '../data';
import { i18n } from '../i18n';
import type { ClinicBranding } from './ClinicBranding';
import { sampleVisitSnapshot } from './sampleVisitSnapshot';
import { firstPagePng, poppler, renderToFile } from './testing/renderToFile';
import { VisitPdf } from './VisitPdf';
import { visitSnapshot, type VisitSnapshot } from './VisitSnapshot';
import { inTirane } from '../shell/testing/byZone';

afterAll(() => i18n.changeLanguage('sq'));

const patient: Patient = {
  id: 1,
  firstName: 'Ana',
  lastName: 'Hoxha',
  personalNumber: '1234567890123',
  dateOfBirth: '2024-03-05',
  gender: 'female',
  email: 'ana@example.com',
  phone: '069 111',
  city: 'Tirana',
  bloodType: 'B+',
  allergies: 'Penicillin',
  medicalHistory: 'Asthma',
  parentName: null,
  createdAt: '2024-03-05 08:00:00',
};

const FORM = {
  subjective: 'Headache',
  objective: 'Lungs clear',
  assessment: 'Tension headache',
  plan: 'Rest',
  prescriptions: 'Paracetamol 500 mg',
  recommendations: 'Sleep well',
  bp: '130/85',
  heartRate: '0',
  temperature: '36.50',
  spo2: '98',
  weight: '64,5',
  height: '.',
};

const LOGO = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAIAAADwyuo0AAAAEElEQVR4nGMQsVkARwzIHABdOgeB4ojA4wAAAABJRU5ErkJggg==';
const clinic: ClinicBranding = { clinicName: 'Klinika Drita', city: 'Tirana', phone: '044 000', doctorTitle: 'Dr.', doctorName: 'Arben Krasniqi' };

function snapshotOf(form: Record<string, string> | string, record: Patient | null = patient): VisitSnapshot {
  const formData = typeof form === 'string' ? form : JSON.stringify(form);
  return visitSnapshot({ visit: { patientName: 'Ana Hoxha', phone: '069 111' }, item: { formData, createdAt: '2024-03-04 23:30:00' }, patient: record });
}

let files = 0;
async function reportFile(snapshot: VisitSnapshot, branding: ClinicBranding, language = 'en'): Promise<string> {
  await i18n.changeLanguage(language);
  const element = createElement(VisitPdf, { snapshot, clinic: branding }) as ReactElement<DocumentProps>;
  return renderToFile(element, `visit-${++files}.pdf`);
}

/** The text as pdftotext reads it, runs of blanks made one. */
const textOf = (file: string) => poppler('pdftotext', file).replace(/[ \t]+/g, ' ');

/** What zbarimg reads on page 1 at 300 dpi, one "TYPE:value" a symbol; none when it finds none. */
function barcodesIn(file: string): string[] {
  const png = `${file}-300.png`;
  execFileSync('sh', ['-c', `cat > '${png}'`], { input: firstPagePng(file, 300) });
  try {
    return execFileSync('zbarimg', ['-q', png], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] }).trim().split('\n');
  } catch (error) {
    if ((error as { status?: number }).status === 4) return [];
    throw error;
  }
}

/** The horizontal extent, in points, of the pure black pixels on page 1 (only the bars are). */
function barExtent(file: string): [number, number] | null {
  const page = decodePng(firstPagePng(file, 300));
  let left = Infinity;
  let right = -Infinity;
  for (let y = 0; y < page.height; y++) {
    for (let x = 0; x < page.width; x++) {
      const [r, g, b] = page.pixel(x, y);
      if (r + g + b === 0) {
        left = Math.min(left, x);
        right = Math.max(right, x + 1);
      }
    }
  }
  return left === Infinity ? null : [(left * 72) / 300, (right * 72) / 300];
}

interface WordBox {
  word: string;
  xMin: number;
  xMax: number;
  yMin: number;
  yMax: number;
}

/** The words of page 1 with their boxes, in points, as pdftotext places them. */
function wordBoxes(file: string): WordBox[] {
  const html = execFileSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', file, '-'], { encoding: 'utf8' });
  return [...html.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map((m) => ({
    word: m[5],
    xMin: Number(m[1]),
    yMin: Number(m[2]),
    xMax: Number(m[3]),
    yMax: Number(m[4]),
  }));
}

const overlap = (a: WordBox, b: WordBox) => a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;

describe('the visit report', () => {
  it.each(['sq', 'en'])('in %s keeps a long clinic name and address clear of the centred title, wrapped beside it', async (language) => {
    const branding: ClinicBranding = {
      ...clinic,
      clinicName: 'Klinika Pediatrike Shëndeti i Fëmijëve Tiranë',
      address: 'Rruga e Kavajës, Pallati 10, Shkalla 2, Apartamenti 15',
    };
    const file = await reportFile(snapshotOf(FORM), branding, language);
    const words = wordBoxes(file);
    const title = i18n.t('encounter.pdf.reportTitle').split(/\s+/);
    const titleWords = words.filter((w) => title.includes(w.word) && w.yMin < 70);
    expect(titleWords.map((w) => w.word)).toEqual(title);
    const header = words.filter((w) => w.yMax < 160 && !titleWords.includes(w));
    // Wrapped between words, none of them broken.
    for (const word of ['Pediatrike', 'Shëndeti', 'Fëmijëve', 'Pallati', 'Apartamenti']) expect(header.map((w) => w.word)).toContain(word);
    for (const titleWord of titleWords) {
      expect(header.filter((w) => overlap(w, titleWord)).map((w) => w.word)).toEqual([]);
    }
    expect(textOf(file)).toContain('Ana Hoxha');
  });

  it.each([
    ['en', 'PATIENT', 'VITALS', 'CLINICAL NOTES', 'RECOMMENDATIONS', inTirane ? '05 March 2024 at 00:30' : '04 March 2024 at 23:30'],
    ['sq', 'PACIENTI', 'SHENJAT VITALE', 'SHËNIME', 'REKOMANDIMET', inTirane ? '05 mars 2024 në 00:30' : '04 mars 2024 në 23:30'],
  ])('in %s prints its sections, the Albanian note labels, the vital signs as entered and the local time', async (language, ...lines) => {
    const text = textOf(await reportFile(snapshotOf(FORM), clinic, language));
    const expected = [...lines, 'Ankesa', 'Ekzaminimi', 'Vlerësimi', 'Plani', '5.3.2024', '36.5 °C', '64.5 kg', '130/85 mmHg', 'SpO₂ 98%', 'Penicillin'];
    for (const line of expected) expect(text).toContain(line);
    expect(text).not.toMatch(/bpm|cm\b|Heart Rate|Rrahjet/i);
  });

  it('reads a decimal comma as the point, and leaves out a vital sign that is no number', async () => {
    const text = textOf(await reportFile(snapshotOf({ temperature: '36,6', spo2: 'high', weight: '1,2,3' }), {}));
    expect(text).toContain('36.6 °C');
    expect(text).not.toMatch(/SpO₂|Weight|kg/);
  });

  const blankNotes = { subjective: '', objective: '', assessment: '', plan: '', prescriptions: '   ' };
  it.each<[string, VisitSnapshot, ClinicBranding, string[], string[]]>([
    ['no patient record', snapshotOf(FORM, null), { showBarcode: true }, ['Name Ana Hoxha Phone 069 111'], ['Personal No.', 'Allergies', '1234567890123']],
    ['form data that is no JSON', snapshotOf('{not json'), {}, ['PATIENT', 'Personal No. 1234567890123'], ['VITALS', 'CLINICAL NOTES', 'RECOMMENDATIONS']],
    ['an empty plan with a therapy', snapshotOf({ plan: '', prescriptions: 'Ibuprofen' }), {}, ['P Plani', 'Therapy', 'Ibuprofen'], ['Ankesa', 'Ekzaminimi']],
    ['all notes empty and a blank therapy', snapshotOf(blankNotes), {}, ['PATIENT'], ['CLINICAL NOTES', 'Plani', 'Therapy']],
    ['a note of white space only', snapshotOf({ ...blankNotes, objective: '   ' }), {}, ['CLINICAL NOTES', 'E Ekzaminimi'], ['Ankesa', 'Plani', 'Therapy']],
    ['the gender "other"', snapshotOf({}, { ...patient, gender: 'other' }), {}, ['Gender other'], ['Female']],
    ['no gender', snapshotOf({}, { ...patient, gender: '', city: '', email: null }), {}, ['Gender -', 'City -', 'Email -'], ['Female']],
    ['a logo and a clinic name', snapshotOf({}), { logo: LOGO, clinicName: 'Klinika Drita' }, ['Medical report'], ['Klinika Drita', 'Visit Summary']],
    ['no clinic name nor logo', snapshotOf({}), {}, ['Visit Summary Medical report'], ['CONTACT']],
    ['no contact fields', snapshotOf({}), { clinicName: 'Klinika Drita' }, ['Klinika Drita'], ['CONTACT']],
    ['a signature without doctor', snapshotOf({}), { signature: LOGO, city: 'Tirana' }, ['CONTACT', 'Tirana'], ['MEDICAL DIRECTOR', 'Dr.']],
  ])('with %s', async (_, snapshot, branding, present, absent) => {
    const file = await reportFile(snapshot, branding);
    const text = textOf(file);
    for (const line of present) expect(text).toContain(line);
    for (const line of absent) expect(text).not.toContain(line);
    const images = execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' }).trim().split('\n').length - 2;
    expect(images).toBe((branding.logo ? 1 : 0) + (branding.signature ? 1 : 0));
  });

  it.each([
    // The margin, then a tenth of the symbol's width blank; the last unit is the stop's gap.
    ['1234567890123', 'CODE-39:1234567890123', 48 + 24, 48 + 24 + 239],
    [' ab-12/c ', 'CODE-39:AB-12C', 48 + 12.8, 48 + 12.8 + 127],
  ])('draws the number %j as a barcode that reads %s, its bars unscaled in the middle of their box', async (number, read, left, right) => {
    const file = await reportFile(snapshotOf({}, { ...patient, personalNumber: number }), { showBarcode: true });
    expect(barcodesIn(file)).toEqual([read]);
    const [from, to] = barExtent(file)!;
    expect(from).toBeCloseTo(left, 0);
    expect(to).toBeCloseTo(right, 0);
    // The line under the bars, just below the name: the number as stored, without its end blanks.
    const lines = textOf(file).split('\n').map((line) => line.trim()).filter(Boolean);
    expect(lines[lines.indexOf('Ana Hoxha') + 1]).toBe(number.trim());
  });

  it.each([
    ['the setting off', { showBarcode: false }, patient],
    ['a number of white space only', { showBarcode: true }, { ...patient, personalNumber: '   ' }],
  ])('draws no barcode with %s', async (_, branding, record) => {
    const file = await reportFile(snapshotOf({}, record), branding);
    expect(barcodesIn(file)).toEqual([]);
    expect(barExtent(file)).toBeNull();
  });

  it('draws the sample as the reviewed reference, within a small tolerance', async () => {
    const branding: ClinicBranding = { ...clinic, address: 'Rruga e Kavajës 10', email: 'info@drita.al', showBarcode: true };
    const page = decodePng(firstPagePng(await reportFile(sampleVisitSnapshot(new Date(2024, 2, 5, 10, 30)), branding, 'sq'), 40));
    const reference = decodePng(readFileSync(new URL('./testing/visit-reference.png', import.meta.url)));
    expect([page.width, page.height]).toEqual([reference.width, reference.height]);
    expect(differingShare(page, reference, 48)).toBeLessThan(0.002);
  });
});
