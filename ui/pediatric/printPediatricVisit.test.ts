// The pediatric consultation report as printed: the flow gathers the child, the guardian and the
// findings from a stubbed data store, and the report it hands to the print path is rendered and
// read back with poppler-utils.
import type { DocumentProps } from '@react-pdf/renderer';
import { execFileSync } from 'node:child_process';
import type { ReactElement } from 'react';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Guardian, Patient } from '../data';
import { formatDocumentDateTime } from '../documents/documentDates';
import type { GrowthChartImage } from '../documents/PediatricVisitSnapshot';
import { poppler, renderToFile } from '../documents/testing/renderToFile';
import { solidPngDataUrl } from '../documents/testing/solidPng';
import { i18n } from '../i18n';
import { printPediatricVisit } from './printPediatricVisit';

const store = vi.hoisted(() => ({
  patient: null as unknown,
  guardians: [] as unknown[],
  settings: {} as Record<string, string>,
  images: [] as unknown[],
  printed: [] as Array<{ document: unknown; title: string; fileName: string | (() => string) }>,
}));
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getPatientById: vi.fn(async () => store.patient),
  getPatientGuardians: vi.fn(async () => store.guardians),
  getAllSettings: vi.fn(async () => store.settings),
}));
vi.mock('./renderGrowthChartImages', () => ({ renderGrowthChartImages: vi.fn(async () => store.images) }));
vi.mock('../documents/printPdfDocument', async (original) => ({
  ...(await original<typeof import('../documents/printPdfDocument')>()),
  printPdfDocument: vi.fn(async (document: unknown, title: string, fileName: string | (() => string)) => {
    store.printed.push({ document, title, fileName });
  }),
}));
const { renderGrowthChartImages } = await import('./renderGrowthChartImages');

// A chart's picture as the flow makes it: 1360 × 480 pixels.
const PNG = solidPngDataUrl(1360, 480, [230, 240, 250]);

const child: Patient = {
  id: 7, firstName: 'Ana', lastName: 'Hoxha', personalNumber: 'K1', dateOfBirth: '2025-03-05', gender: 'female', email: null,
  phone: '044 000', city: 'Prishtinë', bloodType: null, allergies: null, medicalHistory: null, parentName: null, createdAt: '2025-03-06 08:00:00',
};
const guardian = (name: string, relationship: string | null, phone: string | null, isPrimary: boolean): Guardian => ({
  id: name.length, patientId: 7, name, relationship, phone, email: null, address: null, notes: null, isPrimary, sortOrder: 0,
});
const FINDINGS = {
  weightKg: '9.50', lengthCm: '74', headCircumferenceCm: '45.5', temperature: '36.6',
  feeding: 'Breast milk and purées', milestones: 'Stands with support', notes: 'Thriving',
  vaccinesGiven: [{ vaccineName: 'Hepatiti B (HepB)', doseNumber: 2 }, { vaccineName: 'DTaP', doseNumber: 3 }],
};
const CLINIC = { clinic_name: 'Klinika Drita', phone: '+383 44 555 666', doctor_name: 'Arben Krasniqi', doctor_title: 'Dr.' };
// A year to the day after the birth, in UTC; printed more than a year later.
const CREATED_AT = '2026-03-05 09:30:00';

interface Case {
  name: string;
  language?: string;
  patient?: Patient | null;
  guardians?: Guardian[];
  formData?: string | null;
  settings?: Record<string, string>;
  includeCharts?: boolean;
  images?: GrowthChartImage[];
  shows: string[];
  hides?: string[];
  pages?: number;
  /** The number of pictures in the PDF. */
  pictures?: number;
  charts?: 'drawn' | 'not drawn';
}

const HEADER_AND_FOOTER = ['Ana Hoxha', 'Konsulta Pediatrike', 'Klinika Drita', 'KONTAKT', 'DREJTORI MJEKËSOR', 'Dr. Arben Krasniqi'];
const SECTIONS = ['MATJET', 'SHËNIME KLINIKE', 'VAKSINAT E DHËNA', 'GRAFIKËT E RRITJES'];

const cases: Case[] = [
  {
    name: 'a full report in Albanian, the age at the visit and the guardian under the name',
    shows: [...HEADER_AND_FOOTER, '12 muaj', 'Drita Hoxha (Nëna) · 044 123 456', 'PESHA 9.50 kg', 'GJATËSIA 74 cm', 'PERIMETRI I KOKËS 45.5 cm', 'TEMPERATURA 36.6 °C',
      'Ushqyerja', 'Breast milk and purées', 'Zhvillimi', 'Stands with support', 'Shënime', 'Thriving', 'Hepatiti B (HepB) — Doza 2', 'DTaP — Doza 3'],
    hides: ['GRAFIKËT E RRITJES', 'vjeç'],
    pages: 1,
  },
  {
    name: 'the same report with the interface in English',
    language: 'en',
    shows: ['Pediatric Consultation', '12 months old', 'Drita Hoxha (Mother) · 044 123 456', 'MEASUREMENTS', 'WEIGHT 9.50 kg', 'LENGTH/HEIGHT 74 cm', 'HEAD CIRCUMFERENCE 45.5 cm',
      'TEMPERATURE 36.6 °C', 'CLINICAL NOTES', 'Feeding', 'Development Milestones', 'VACCINES GIVEN', 'Hepatiti B (HepB) — Dose 2', 'CONTACT', 'MEDICAL DIRECTOR'],
    hides: ['Konsulta', 'Doza'],
  },
  { name: 'findings that are not JSON: header and footer only', formData: '{"weightKg": "9', shows: HEADER_AND_FOOTER, hides: SECTIONS, pages: 1 },
  { name: 'no findings at all: header and footer only', formData: null, shows: HEADER_AND_FOOTER, hides: SECTIONS },
  {
    name: 'neither logo nor clinic name nor contact: the fallback mark beside the centred title',
    settings: {},
    shows: ['Grafikët e Rritjes', 'Konsulta Pediatrike'],
    hides: ['KONTAKT', 'DREJTORI MJEKËSOR'],
  },
  {
    name: 'a weight of "0" is printed and the empty temperature left out',
    formData: JSON.stringify({ weightKg: '0', temperature: '', vaccinesGiven: [] }),
    shows: ['MATJET', 'PESHA 0 kg'],
    hides: ['TEMPERATURA', 'GJATËSIA', 'SHËNIME KLINIKE', 'VAKSINAT E DHËNA'],
  },
  {
    name: 'only notes: one block of clinical notes',
    formData: JSON.stringify({ notes: 'Seen for a cough' }),
    shows: ['SHËNIME KLINIKE', 'Shënime', 'Seen for a cough'],
    hides: ['MATJET', 'Ushqyerja', 'Zhvillimi', 'VAKSINAT E DHËNA'],
  },
  { name: 'no vaccines given: no vaccines section', formData: JSON.stringify({ ...FINDINGS, vaccinesGiven: [] }), shows: ['MATJET', 'SHËNIME KLINIKE'], hides: ['VAKSINAT E DHËNA', 'Doza'] },
  {
    name: 'charts asked for and drawn: they begin page 2, after a short first page',
    includeCharts: true,
    images: [{ titleKey: 'pediatric.chart.weightTitle', pngDataUrl: PNG }, { titleKey: 'pediatric.chart.lengthTitle', pngDataUrl: PNG }],
    shows: ['GRAFIKËT E RRITJES', 'Pesha sipas Moshës', 'Gjatësia sipas Moshës'],
    hides: ['Perimetri i Kokës sipas Moshës'],
    pages: 2,
    pictures: 2,
    charts: 'drawn',
  },
  { name: 'charts asked for but none made: no page break', includeCharts: true, images: [], shows: HEADER_AND_FOOTER, hides: ['GRAFIKËT E RRITJES'], pages: 1, pictures: 0, charts: 'drawn' },
  { name: 'the switch off: no chart is drawn', includeCharts: false, images: [{ titleKey: 'pediatric.chart.weightTitle', pngDataUrl: PNG }], shows: ['MATJET'], hides: ['GRAFIKËT E RRITJES'], pages: 1, pictures: 0, charts: 'not drawn' },
  {
    name: 'a signature without doctor name or title: the picture alone',
    settings: { clinic_name: 'Klinika Drita', doctor_signature: PNG },
    shows: ['Klinika Drita'],
    hides: ['DREJTORI MJEKËSOR', 'Dr.'],
    pictures: 1,
  },
  {
    name: 'a missing patient record: empty age, the guardian still named, no charts',
    patient: null,
    includeCharts: true,
    images: [{ titleKey: 'pediatric.chart.weightTitle', pngDataUrl: PNG }],
    shows: ['Ana Hoxha', 'Drita Hoxha (Nëna) · 044 123 456'],
    hides: ['muaj', 'GRAFIKËT E RRITJES'],
    pages: 1,
    charts: 'not drawn',
  },
  {
    name: 'no primary guardian: the first of the list',
    guardians: [guardian('Besa Gashi', 'grandparent', null, false), guardian('Vera Gashi', 'mother', null, false)],
    shows: ['Besa Gashi (Gjyshi/Gjyshja)'],
    hides: ['Vera Gashi'],
  },
  { name: 'a guardian with relationship and phone but no name', guardians: [guardian('', 'mother', '044', true)], shows: ['(Nëna) · 044'] },
  { name: 'a guardian with nothing to say: no line', guardians: [guardian('', null, null, true)], shows: ['Ana Hoxha'], hides: ['()', '·'] },
];

beforeAll(() => {
  vi.useFakeTimers({ now: new Date(2027, 5, 1, 12, 0), toFake: ['Date'] });
});
afterAll(async () => {
  vi.useRealTimers();
  await i18n.changeLanguage('sq');
});
beforeEach(() => {
  vi.mocked(renderGrowthChartImages).mockClear();
});

const squeeze = (text: string) => text.replace(/[ \t]+/g, ' ');

async function print(c: Case): Promise<{ file: string; title: string; fileName: string | (() => string) }> {
  await i18n.changeLanguage(c.language ?? 'sq');
  store.printed.length = 0;
  store.patient = c.patient === undefined ? child : c.patient;
  store.guardians = c.guardians ?? [guardian('Drita Hoxha', 'mother', '044 123 456', true), guardian('Petrit Hoxha', 'father', '045', false)];
  store.settings = c.settings ?? CLINIC;
  store.images = c.images ?? [];
  const formData = c.formData === undefined ? JSON.stringify(FINDINGS) : c.formData;
  await printPediatricVisit({ patientName: 'Ana Hoxha', phone: '044 000', patientId: 7 }, { formData, createdAt: CREATED_AT }, c.includeCharts ?? false);
  expect(store.printed).toHaveLength(1);
  const { document, title, fileName } = store.printed[0];
  const file = await renderToFile(document as ReactElement<DocumentProps>, `${c.name.replace(/\W+/g, '-')}.pdf`);
  return { file, title, fileName };
}

describe('the pediatric consultation report', () => {
  it.each(cases)('$name', async (c) => {
    const { file } = await print(c);
    const text = squeeze(poppler('pdftotext', file));
    for (const shown of c.shows) expect(text).toContain(shown);
    for (const hidden of c.hides ?? []) expect(text).not.toContain(hidden);
    if (c.pages !== undefined) expect(poppler('pdfinfo', file)).toMatch(new RegExp(`Pages:\\s+${c.pages}\\n`));
    if (c.pictures !== undefined) {
      const listed = execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' }).trim().split('\n').slice(2);
      expect(listed.filter((line) => !/\bsmask\b/.test(line))).toHaveLength(c.pictures);
    }
    if (c.charts === 'drawn') expect(renderGrowthChartImages).toHaveBeenCalledWith(7, '2025-03-05', 'female');
    if (c.charts === 'not drawn') expect(renderGrowthChartImages).not.toHaveBeenCalled();
  });

  it('puts the charts at the top of page 2 and the footer after them', async () => {
    const { file } = await print(cases.find((c) => c.pages === 2)!);
    const second = squeeze(poppler('pdftotext', file, '-f', '2', '-l', '2')).trim();
    expect(second.startsWith('GRAFIKËT E RRITJES')).toBe(true);
    expect(second).toContain('Dr. Arben Krasniqi');
    const pictures = execFileSync('pdfimages', ['-list', file], { encoding: 'utf8' }).trim().split('\n').slice(2);
    expect(pictures.every((line) => line.trim().split(/\s+/)[0] === '2')).toBe(true);
    expect(pictures[0]).toMatch(/^\s*2\s+\d+\s+image\s+1360\s+480\b/);
  });

  it('is titled and named after the child and the local day of the visit, and dated by the stamp in the footer', async () => {
    const { file, title, fileName } = await print(cases[0]);
    expect(title).toBe('Ana Hoxha — Grafikët e Rritjes');
    expect(typeof fileName === 'function' ? fileName() : fileName).toBe('pediatric-Ana-Hoxha-2026-03-05.html');
    expect(squeeze(poppler('pdftotext', file))).toContain(formatDocumentDateTime(new Date(Date.UTC(2026, 2, 5, 9, 30)), 'sq-AL'));
  });

  it('prints the same page whatever the layout and barcode settings', async () => {
    const plain = poppler('pdftotext', (await print(cases[0])).file);
    const styled = poppler('pdftotext', (await print({ ...cases[0], name: 'centred with barcode', settings: { ...CLINIC, pdf_layout: 'centered', pdf_show_barcode: 'true' } })).file);
    expect(styled).toBe(plain);
  });
});
