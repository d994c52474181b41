// The invoice of a visit: numbered, drawn with the clinic's branding and shown through the print
// path. The renderer and the document load on the first invoice.
import type { DocumentProps } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import { buildInvoice, type InvoiceRequest } from './buildInvoice';
import { loadClinicBranding } from './ClinicBranding';

export type { InvoiceRequest } from './buildInvoice';

export async function printInvoice(request: InvoiceRequest): Promise<void> {
  const invoice = buildInvoice(request);
  const clinic = await loadClinicBranding();
  const [{ printPdfDocument }, { InvoicePdf }] = await Promise.all([import('./printPdfDocument'), import('./InvoicePdf')]);
  // The component renders a <Document>, which is what the renderer takes.
  const document = createElement(InvoicePdf, { invoice, clinic }) as ReactElement<DocumentProps>;
  await printPdfDocument(document, invoice.invoiceNo, `${invoice.invoiceNo}.html`);
}
