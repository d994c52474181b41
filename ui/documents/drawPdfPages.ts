// Draws the pages of a PDF into canvases with PDF.js, in one worker kept for the window. The
// documents write their text in the standard Helvetica family, which a PDF does not carry: its
// faces come from the bundle (pdfDrawingAssets.ts), so that a page looks the same on every
// computer.
import { PDFWorker, getDocument } from 'pdfjs-dist';
import { pdfWorkerPort, standardFontFile } from './pdfDrawingAssets';

/** Hands PDF.js the bundled faces. */
class BundledStandardFonts {
  async fetch({ filename }: { filename: string }): Promise<Uint8Array> {
    // A copy each time: the worker takes the buffer it is given.
    return new Uint8Array((await standardFontFile(filename)).slice(0));
  }
}

/** Draws every page of the PDF, in order, each into a new canvas `cssWidth` CSS pixels wide at the
 *  screen's pixel density, and hands each canvas to `onPage` as soon as it is drawn. Stops, handing
 *  on nothing more, once `stale` answers true. Rejects when the PDF cannot be read or drawn. */
export async function drawPdfPages(
  bytes: Uint8Array,
  cssWidth: number,
  onPage: (canvas: HTMLCanvasElement, index: number) => void,
  stale: () => boolean,
): Promise<void> {
  const port = pdfWorkerPort();
  const task = getDocument({
    data: bytes,
    // PDF.js keeps one of its workers for each port; the document does not end it.
    worker: PDFWorker.create({ port: port.worker }),
    StandardFontDataFactory: BundledStandardFonts,
    useSystemFonts: false,
  });
  try {
    const pdf = await Promise.race([task.promise, port.failed]);
    for (let number = 1; number <= pdf.numPages; number++) {
      if (stale()) return;
      const page = await pdf.getPage(number);
      const scale = (cssWidth * window.devicePixelRatio) / page.getViewport({ scale: 1 }).width;
      const viewport = page.getViewport({ scale });
      const canvas = document.createElement('canvas');
      canvas.width = Math.round(viewport.width);
      canvas.height = Math.round(viewport.height);
      await Promise.race([page.render({ canvas, viewport }).promise, port.failed]);
      if (stale()) return;
      onPage(canvas, number - 1);
    }
  } finally {
    await task.destroy();
  }
}
