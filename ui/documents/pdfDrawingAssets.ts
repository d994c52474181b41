// What the PDF drawer loads besides its own code, both from the program's own assets: the PDF.js
// worker, one a window, and the faces of Helvetica's family, which a PDF does not carry. Both can
// be started before the drawer's code has arrived, so that the first drawing does not wait for
// them after it.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import sansBoldItalicUrl from 'pdfjs-dist/standard_fonts/LiberationSans-BoldItalic.ttf?url';
import sansBoldUrl from 'pdfjs-dist/standard_fonts/LiberationSans-Bold.ttf?url';
import sansItalicUrl from 'pdfjs-dist/standard_fonts/LiberationSans-Italic.ttf?url';
import sansRegularUrl from 'pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf?url';

// The files PDF.js asks for to draw Helvetica, Helvetica-Bold, -Oblique and -BoldOblique.
const STANDARD_FONTS: Record<string, string> = {
  'LiberationSans-Regular.ttf': sansRegularUrl,
  'LiberationSans-Bold.ttf': sansBoldUrl,
  'LiberationSans-Italic.ttf': sansItalicUrl,
  'LiberationSans-BoldItalic.ttf': sansBoldItalicUrl,
};
const fontFiles = new Map<string, Promise<ArrayBuffer>>();

/** The bytes of a standard face PDF.js asks for by its file name, fetched once a window (a fetch
 *  that fails is tried again on the next call). */
export function standardFontFile(filename: string): Promise<ArrayBuffer> {
  const url = STANDARD_FONTS[filename];
  if (url === undefined) return Promise.reject(new Error(`the standard font ${filename} is not in the bundle`));
  let file = fontFiles.get(filename);
  if (file === undefined) {
    file = fetch(url).then((response) => {
      if (!response.ok) throw new Error(`the standard font ${filename} could not be read`);
      return response.arrayBuffer();
    });
    fontFiles.set(filename, file);
    file.catch(() => fontFiles.delete(filename));
  }
  return file;
}

let port: { worker: Worker; failed: Promise<never> } | null = null;

/** The window's PDF.js worker, started on the first call, and a promise that rejects if its
 *  script fails to start (the next call then starts a new one). */
export function pdfWorkerPort(): { worker: Worker; failed: Promise<never> } {
  if (port === null) {
    const worker = new Worker(workerUrl, { type: 'module' });
    const failed = new Promise<never>((_, reject) =>
      worker.addEventListener('error', (event) => {
        if (port?.worker === worker) port = null;
        reject(new Error(`the PDF worker did not start: ${event.message}`));
      }),
    );
    failed.catch(() => undefined);
    port = { worker, failed };
  }
  return port;
}

/** Starts the worker and the fetch of the faces. */
export function startPdfDrawingAssets(): void {
  pdfWorkerPort();
  for (const filename of Object.keys(STANDARD_FONTS)) standardFontFile(filename).catch(() => undefined);
}
