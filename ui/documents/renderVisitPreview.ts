// The preview's document: the sample consultation drawn with the branding given, as a PDF. The
// renderer and the document load with the first preview.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import type { ClinicBranding } from './ClinicBranding';
import { sampleVisitSnapshot } from './sampleVisitSnapshot';

export async function renderVisitPreview(clinic: ClinicBranding): Promise<Blob> {
  const [{ renderPdf }, { VisitPdf }] = await Promise.all([import('./printPdfDocument'), import('./VisitPdf')]);
  // The component renders a <Document>, which is what the renderer takes.
  const document = createElement(VisitPdf, { snapshot: sampleVisitSnapshot(), clinic }) as ReactElement<DocumentProps>;
  return new Blob([await renderPdf(document)], { type: 'application/pdf' });
}
