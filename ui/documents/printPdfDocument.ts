// The print path of the invoice and the visit reports: the PDF, rendered in memory, wrapped in a
// one-line page that opens in a new window and is also written into the private temporary
// folder and opened there with the default program, from which the user prints. A page file that
// is not written is told, and the user then prints from the new window.
import { pdf, type DocumentProps } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import { invoke } from '../host';
import { tellWriteFailed } from '../widgets/tellUser';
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
 *  rejects before anything is shown. When the temporary file cannot be named or written, the user
 *  is told to print from the new window; with no new window either, nothing shows the document
 *  and the call rejects. `fileName` may be worked out inside those steps, so that a name that
 *  cannot be made skips the file alone. A file that the default program fails to open is passed
 *  over: it is written, and the new window shows the document. */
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

  let path: string;
  try {
    const folder = await invoke<string>('core.path.resolve_directory', { directory: 'Temp' });
    path = folder + (typeof fileName === 'string' ? fileName : fileName());
    await invoke('fs.write_file', { path, data: page });
  } catch (error) {
    if (!shown) throw error;
    tellWriteFailed('documents', 'common.printFileNotSaved', error);
    return;
  }
  await invoke('opener.open_path', { path }).catch(() => undefined);
}
