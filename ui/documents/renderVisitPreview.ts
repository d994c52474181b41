// The preview's document: the sample consultation drawn with the branding given, as a PDF. The
// renderer and the document load with the first preview. The latest render's time is kept in the
// window's performance timeline as "visit-report-render" (the PDF section's benchmark reads it).
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import type { ClinicBranding } from './ClinicBranding';
import { sampleVisitSnapshot } from './sampleVisitSnapshot';

const RENDER_MEASURE = 'visit-report-render';

export async function renderVisitPreview(clinic: ClinicBranding): Promise<Blob> {
  const started = performance.now();
  const [{ renderPdf }, { VisitPdf }] = await Promise.all([import('./printPdfDocument'), import('./VisitPdf')]);
  // The component renders a <Document>, which is what the renderer takes.
  const document = createElement(VisitPdf, { snapshot: sampleVisitSnapshot(), clinic }) as ReactElement<DocumentProps>;
  const blob = new Blob([await renderPdf(document)], { type: 'application/pdf' });
  performance.clearMeasures(RENDER_MEASURE);
  performance.measure(RENDER_MEASURE, { start: started });
  return blob;
}
