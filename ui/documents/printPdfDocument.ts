// The print path of the invoice and the visit reports: the PDF, rendered in memory, wrapped in a
// one-line page that opens in a new window and is also written into the private temporary
// folder and opened there with the default program, from which the user prints.
import { pdf, type DocumentProps } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import { invoke } from '../host';
import { pdfDataUrl, printPage } from './printPage';

function base64Of(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  return btoa(binary);
}

/** The document's PDF bytes, compressed, with no document information of the program's own. */
export async function renderPdf(document: ReactElement<DocumentProps>): Promise<Uint8Array<ArrayBuffer>> {
  const blob = await pdf(document).toBlob();
  return new Uint8Array(await blob.arrayBuffer());
}

/** Shows the document in a new window and through the default program. A failure to render
 *  rejects before anything is shown; the temporary file's steps fail silently. `fileName` may be
 *  worked out inside those steps, so that a name that cannot be made skips them alone. */
export async function printPdfDocument(
  document: ReactElement<DocumentProps>,
  title: string,
  fileName: string | (() => string),
): Promise<void> {
  const page = printPage(title, pdfDataUrl(base64Of(await renderPdf(document))));

  const shown = window.open('', '_blank');
  if (shown) {
    shown.document.open();
    shown.document.write(page);
    shown.document.close();
  }

  try {
    const folder = await invoke<string>('core.path.resolve_directory', { directory: 'Temp' });
    const path = folder + (typeof fileName === 'string' ? fileName : fileName());
    await invoke('fs.write_file', { path, data: page });
    await invoke('opener.open_path', { path });
  } catch {
    // The new window still shows the document.
  }
}
