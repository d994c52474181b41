// The patient-history export of the patient record: the clinic's branding from the settings, the
// document rendered in memory, and the file handed to the webview as a download, which the export
// waits for until the host tells how it ended. The document and its renderer are loaded on the
// first export, so that they do not weigh on the record.
import { downloadBlob, type ClinicalHistoryEntry, type Guardian, type Patient } from '../data';
import { loadClinicBranding } from '../documents/ClinicBranding';
import { awaitDownloadOutcome } from '../shell/api/downloadOutcome';
import { oneLineText } from '../typedText/cleanText';

/** The history was rendered and handed over, but the download folder did not keep the file. */
export class HistoryNotSavedError extends Error {
  constructor(
    readonly fileName: string,
    /** The folder the host tried, or null when it names none. */
    readonly folder: string | null,
    /** The host's one line of English on why. */
    readonly reason: string,
  ) {
    super(`the file ${fileName} was not saved: ${reason}`);
  }
}

/** "history-<first>-<last>.pdf", blanks kept; "/" and "\" become "-", since the host keeps only
 *  what follows the last of them. The names are taken as a one-line field keeps them, so that a
 *  name stored with a NUL, a line break or a direction control (before the names were cleaned)
 *  neither cuts the file's name nor shows it turned around. */
export function historyFileName(patient: Pick<Patient, 'firstName' | 'lastName'>): string {
  return oneLineText(`history-${patient.firstName}-${patient.lastName}.pdf`).replace(/[/\\]/g, '-');
}

/** Renders the history and downloads it; resolves once the file is saved, and rejects when it
 *  could not be rendered or handed over, or with a `HistoryNotSavedError` when it was not saved. */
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
  if (outcome && !outcome.saved) throw new HistoryNotSavedError(name, outcome.folder, outcome.error);
}
