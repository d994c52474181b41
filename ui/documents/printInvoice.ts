// Stand-in until the invoice document is built: writes the request to the console as one JSON
// line, so the callers' requests can be read from the webview's log.

export interface InvoiceRequest {
  /** The invoice's date and time. */
  date: Date;
  /** The visit's id. */
  refId: number;
  patientName: string;
  patientPersonalNumber?: string;
  services: Array<{ name: string; price: number | null }>;
}

export async function printInvoice(request: InvoiceRequest): Promise<void> {
  console.info(JSON.stringify({ document: 'invoice', request }));
}
