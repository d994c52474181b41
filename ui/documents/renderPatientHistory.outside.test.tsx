// The patient history rendered in slices and joined, beside the same history rendered whole, as
// poppler-utils read and draw them: a history long enough for several slices, with notes from a
// date alone to a page and more, characters of the fallback font, and the doctor's footer.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { describe, expect, it } from 'vitest';
import { decodePng } from '../../tests/e2e/support/png';
import { differingShare } from '../../tests/e2e/support/png-compare';
import type { ClinicalHistoryEntry, Patient } from '../data';
import type { ClinicBranding } from './ClinicBranding';
import { formatHistoryDate } from './formatHistoryDate';
import { PatientHistoryPdf } from './PatientHistoryPdf';
import { renderPdf } from './printPdfDocument';
import { renderPatientHistory } from './renderPatientHistory';
import { bytesToFile, pagePngs, poppler } from './testing/renderToFile';

const patient = {
  id: 1,
  firstName: 'John',
  lastName: 'Smith',
  personalNumber: 'P-1',
  dateOfBirth: '2015-05-03',
  gender: 'male',
  phone: '069 000 000',
  city: 'Tirana',
  email: null,
  bloodType: 'A+',
  allergies: null,
} as Patient;
const clinic: ClinicBranding = { clinicName: 'Klinika Drita', city: 'Tirana', doctorTitle: 'Dr.', doctorName: 'Arben Krasniqi' };

const NOTE = 'Cough and fever for three days, worse at night; no rash. SpO₂ 97%, temperature ≥ 38 °C. ';
const note = (times: number) => (times === 0 ? null : NOTE.repeat(times).trim());

/** 70 encounters, one a day back from 2024-03-01, of lengths that do not repeat in step with
 *  the pages: some a date alone, one of two pages of notes. */
const encounters: ClinicalHistoryEntry[] = Array.from({ length: 70 }, (_, i) => ({
  id: 70 - i,
  createdAt: new Date(Date.UTC(2024, 2, 1) - i * 86_400_000).toISOString().slice(0, 19).replace('T', ' '),
  subjective: note(i === 23 ? 90 : (i * 7) % 5),
  objective: note((i * 3) % 4),
  assessment: note(i % 3),
  plan: note((i * 5) % 6 === 0 ? 0 : 1),
  prescriptions: i % 4 === 0 ? '[{"drug":"Paracetamol","dose":"250 mg","frequency":"3x","duration":"5 days"}]' : null,
}));

const props = (layout: ClinicBranding['pdfLayout']) => ({ patient, encounters, clinic: { ...clinic, pdfLayout: layout } });
const joinedFile = async (layout: ClinicBranding['pdfLayout']) => bytesToFile(await renderPatientHistory(props(layout)), `joined-${layout}.pdf`);
const wholeFile = async (layout: ClinicBranding['pdfLayout']) =>
  bytesToFile(await renderPdf(createElement(PatientHistoryPdf, props(layout)) as ReactElement<DocumentProps>), `whole-${layout}.pdf`);

const pageCount = (file: string) => Number(/Pages:\s+(\d+)/.exec(poppler('pdfinfo', file))![1]);
const pagesText = (file: string) => poppler('pdftotext', file).split('\f').slice(0, -1);

describe('the patient history rendered in slices', () => {
  it.each(['top', 'centered'] as const)('reads and draws page for page as the history rendered whole (%s)', async (layout) => {
    const [whole, joined] = [await wholeFile(layout), await joinedFile(layout)];
    expect(pageCount(joined)).toBe(pageCount(whole));
    expect(pagesText(joined)).toEqual(pagesText(whole));
    // Placed the same to a hair's breadth: what the renderer computes in single precision may
    // differ in its last digit, which can tint a pixel's edge at most.
    const drawn = pagePngs(joined, 40).map(decodePng);
    const reference = pagePngs(whole, 40).map(decodePng);
    expect(drawn.length).toBe(reference.length);
    drawn.forEach((page, i) => expect(differingShare(page, reference[i], 48), `page ${i + 1}`).toBeLessThan(0.0005));
  }, 120_000);

  it('holds every encounter once, in order, the header on its first page and the footer on its last', async () => {
    const joined = await joinedFile('top');
    // Joined from several slices: each brings its own copy of the fonts it draws with.
    expect(poppler('pdffonts', joined).match(/DejaVuSans\s+CID TrueType/g)?.length).toBeGreaterThanOrEqual(3);
    const pages = pagesText(joined);
    const dates = pages.flatMap((page) => page.split('\n').filter((line) => /^\s*\d\d [A-Z][a-z]+ \d{4}\s*$/.test(line)).map((line) => line.trim()));
    expect(dates).toEqual(encounters.map((entry) => formatHistoryDate(entry.createdAt)));
    expect(pages.map((page, i) => [i, page.includes('Klinika Drita'), page.includes('Printed '), page.includes('PATIENT INFORMATION')]).filter(([, ...shown]) => shown.some(Boolean))).toEqual([
      [0, true, true, true],
    ]);
    expect(pages.map((page, i) => [i, page.includes('Arben Krasniqi')]).filter(([, shown]) => shown)).toEqual([[pages.length - 1, true]]);
    expect(pages[0]).toContain('CLINICAL HISTORY (70 ENCOUNTERS)');
  }, 120_000);
});
