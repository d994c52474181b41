// Readies the preview while its first render waits out its pause: starts the PDF worker and the
// fetch of its faces, fetches the document renderer, the visit report and the PDF drawer, and
// loads the faces the visit report is written in (Helvetica's and the fallback face's), which the
// renderer keeps once loaded. A failure here is passed over: the render and the drawing load what
// they need again and report their own failures.
import { startPdfDrawingAssets } from './pdfDrawingAssets';

const FACES = [
  { fontFamily: 'Helvetica', fontWeight: 400 },
  { fontFamily: 'Helvetica', fontWeight: 700 },
  { fontFamily: 'Helvetica', fontStyle: 'italic' },
] as const;

export function warmVisitPreview(): void {
  void (async () => {
    startPdfDrawingAssets();
    const [{ Font }, { FALLBACK_FAMILY, registerFallbackFont }] = await Promise.all([
      import('@react-pdf/renderer'),
      import('./fallbackFont'),
      import('./printPdfDocument'),
      import('./VisitPdf'),
      import('./drawPdfPages'),
    ]);
    registerFallbackFont();
    const faces = [...FACES, { fontFamily: FALLBACK_FAMILY, fontWeight: 400 }, { fontFamily: FALLBACK_FAMILY, fontWeight: 700 }];
    await Promise.all(faces.map((face) => Font.load(face)));
  })().catch(() => undefined);
}
