// The patient-history export of the patient record: the clinic's branding from the settings, the
// document rendered in memory, and the file handed to the webview as a download. The document
// and its renderer are loaded on the first export, so that they do not weigh on the record.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { downloadBlob, getAllSettings, type ClinicalHistoryEntry, type Guardian, type Patient } from '../data';
import { clinicBrandingFromSettings } from '../documents/ClinicBranding';

/** "history-<first>-<last>.pdf", blanks kept; "/" and "\" become "-", since the host keeps only
 *  what follows the last of them. */
export function historyFileName(patient: Pick<Patient, 'firstName' | 'lastName'>): string {
  return `history-${patient.firstName}-${patient.lastName}.pdf`.replace(/[/\\]/g, '-');
}

export async function exportPatientHistory(
  patient: Patient,
  encounters: readonly ClinicalHistoryEntry[],
  guardians: readonly Guardian[],
  page: Document = globalThis.document,
): Promise<void> {
  const [settings, { pdf }, { PatientHistoryPdf }] = await Promise.all([
    getAllSettings(),
    import('@react-pdf/renderer'),
    import('../documents/PatientHistoryPdf'),
  ]);
  const clinic = clinicBrandingFromSettings(settings);
  // The component renders a <Document>, which is what the renderer takes.
  const document = createElement(PatientHistoryPdf, { patient, encounters, clinic, guardians }) as ReactElement<DocumentProps>;
  const file = await pdf(document).toBlob();
  downloadBlob(page, file, historyFileName(patient));
}
