// The patient-history export of the patient record: the clinic's branding from the settings, the
// document rendered in memory, and the file handed to the webview as a download, which the export
// waits for until the host tells how it ended. The document and its renderer are loaded on the
// first export, so that they do not weigh on the record.
import { downloadBlob, type ClinicalHistoryEntry, type Guardian, type Patient } from '../data';
import { loadClinicBranding } from '../documents/ClinicBranding';
import { awaitDownloadOutcome } from '../shell/download-outcome';

/** "history-<first>-<last>.pdf", blanks kept; "/" and "\" become "-", since the host keeps only
 *  what follows the last of them. */
export function historyFileName(patient: Pick<Patient, 'firstName' | 'lastName'>): string {
  return `history-${patient.firstName}-${patient.lastName}.pdf`.replace(/[/\\]/g, '-');
}

/** Renders the history and downloads it; resolves once the file is saved, and rejects when it
 *  could not be rendered or saved. */
export async function exportPatientHistory(
  patient: Patient,
  encounters: readonly ClinicalHistoryEntry[],
  guardians: readonly Guardian[],
  page: Document = globalThis.document,
): Promise<void> {
  const clinic = await loadClinicBranding();
  const { renderPatientHistory } = await import('../documents/renderPatientHistory');
  const bytes = await renderPatientHistory({ patient, encounters, clinic, guardians });
  const view = page.defaultView ?? globalThis;
  const name = historyFileName(patient);
  const outcome = await awaitDownloadOutcome(
    async () => downloadBlob(page, new view.Blob([bytes], { type: 'application/pdf' }), name),
    (suggested) => suggested === name,
  );
  if (outcome && !outcome.saved) throw new Error(`the file ${name} was not saved: ${outcome.error}`);
}
