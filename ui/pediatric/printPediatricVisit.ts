// Prints a finished pediatric service as the pediatric consultation report: the child, the age at
// the visit, the guardian, the findings as typed, the doses given and, when asked, the growth
// charts, through the documents' print path. Every text is in the language current now.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { getPatientById, getPatientGuardians } from '../data';
import { chosenGuardian } from '../documents/chosenGuardian';
import { loadClinicBranding } from '../documents/ClinicBranding';
import { stampDate } from '../documents/documentDates';
import type { PediatricVisitSnapshot } from '../documents/PediatricVisitSnapshot';
import { fileDatePart, fileNamePart } from '../documents/printFileName';
import { readJsonObject } from '../formValues/readJsonObject';
import { i18n } from '../i18n';
import { ageLabel } from './ageLabel';
import { guardianLine } from './guardianLine';
import { measureSince } from './measureSince';
import { renderGrowthChartImages } from './renderGrowthChartImages';
import { isDoseEntry } from './vaccineDoseKey';
import { vaccineDoseLine } from './vaccineDoseLine';

export interface PediatricPrintSession {
  patientName: string;
  phone: string | null;
  patientId: number;
}

export interface PediatricPrintItem {
  formData: string | null;
  /** The database's UTC stamp of the service's creation. */
  createdAt: string;
}

const TEXT_FIELDS = ['weightKg', 'lengthCm', 'headCircumferenceCm', 'temperature', 'feeding', 'milestones', 'notes'] as const;

/** A stored finding as typed: a text, or a number an older value held; anything else is none. */
function typedText(value: unknown): string {
  return typeof value === 'string' ? value : typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}

/** The name under which each finished print's time is kept in the page's performance timeline. */
export const PRINT_MEASURE = 'pediatric-print: report';

export async function printPediatricVisit(session: PediatricPrintSession, item: PediatricPrintItem, includeCharts: boolean): Promise<void> {
  const started = performance.now();
  const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options);
  const patient = await getPatientById(session.patientId);
  const findings = readJsonObject(item.formData) ?? {};
  // The age at the visit, so that a report printed again later shows the age beside its weight.
  const age = patient ? ageLabel(t, patient.dateOfBirth, item.createdAt) : '';
  const guardian = chosenGuardian(await getPatientGuardians(session.patientId));
  const line = guardian ? guardianLine(guardian) : '';
  const chartImages = includeCharts && patient ? await renderGrowthChartImages(session.patientId, patient.dateOfBirth, patient.gender) : [];

  const snapshot: PediatricVisitSnapshot = {
    patientName: session.patientName,
    ageLabel: age,
    vaccinesGiven: (Array.isArray(findings.vaccinesGiven) ? findings.vaccinesGiven : [])
      .filter(isDoseEntry)
      .map((dose) => vaccineDoseLine(dose.vaccineName, dose.doseNumber)),
    savedAt: stampDate(item.createdAt),
  };
  if (line !== '') snapshot.guardianLine = line;
  for (const field of TEXT_FIELDS) {
    const text = typedText(findings[field]);
    if (text !== '') snapshot[field] = text;
  }
  if (chartImages.length > 0) snapshot.chartImages = chartImages;

  const clinic = await loadClinicBranding();
  const [{ printPdfDocument }, { PediatricVisitPdf }] = await Promise.all([import('../documents/printPdfDocument'), import('../documents/PediatricVisitPdf')]);
  const document = createElement(PediatricVisitPdf, { snapshot, clinic }) as ReactElement<DocumentProps>;
  await printPdfDocument(document, `${session.patientName} — ${t('pediatric.chart.title')}`, () =>
    `pediatric-${fileNamePart(session.patientName)}-${fileDatePart(item.createdAt)}.html`,
  );
  measureSince(PRINT_MEASURE, started);
}
