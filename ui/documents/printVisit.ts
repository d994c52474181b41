// The visit report of one consultation item: the patient's record, the item's notes and the
// clinic's branding, drawn and shown through the print path under the patient's name. The
// renderer and the document load on the first report.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { getPatientById } from '../data';
import { loadClinicBranding } from './ClinicBranding';
import { fileDatePart, fileNamePart } from './printFileName';
import { visitSnapshot } from './VisitSnapshot';

export interface PrintVisitSession {
  patientName: string;
  phone: string | null;
  patientId: number;
  assignedUser: string | null;
}

export interface PrintVisitItem {
  formData: string | null;
  createdAt: string;
}

/** The print page's title, English in every language. */
const visitTitle = (patientName: string) => `${patientName} — Visit`;

/** Throws when the creation stamp names no date, which skips the temporary file alone. */
const visitFileName = (patientName: string, createdAt: string) =>
  `visit-${fileNamePart(patientName)}-${fileDatePart(createdAt)}.html`;

/** Fails when the record, the settings or the rendering fail, before anything is shown, or when
 *  neither a new window nor the temporary file could show the document. */
export async function printVisit(visit: PrintVisitSession, item: PrintVisitItem): Promise<void> {
  const patient = await getPatientById(visit.patientId);
  const snapshot = visitSnapshot({ visit, item, patient });
  const clinic = await loadClinicBranding();
  const [{ printPdfDocument }, { VisitPdf }] = await Promise.all([import('./printPdfDocument'), import('./VisitPdf')]);
  // The component renders a <Document>, which is what the renderer takes.
  const document = createElement(VisitPdf, { snapshot, clinic }) as ReactElement<DocumentProps>;
  await printPdfDocument(document, visitTitle(visit.patientName), () => visitFileName(visit.patientName, item.createdAt));
}
