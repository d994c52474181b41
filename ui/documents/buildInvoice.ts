// The invoice of a visit as its callers ask for it, and the number it is printed under.

export interface InvoiceRequest {
  /** The moment the invoice is dated. */
  date: Date;
  /** The visit's id. */
  refId?: number | null;
  patientName: string;
  patientPersonalNumber?: string;
  services: Array<{ name: string; price?: number | null }>;
}

export interface Invoice {
  invoiceNo: string;
  date: Date;
  patientName: string;
  patientPersonalNumber?: string;
  lines: Array<{ name: string; price?: number | null }>;
}

const two = (n: number) => String(n).padStart(2, '0');

/** "FAT-", the local date as YYYYMMDD, "-", and the visit's id or, without one, the local HHMM. */
export function invoiceNumber(date: Date, refId?: number | null): string {
  const day = `${String(date.getFullYear()).padStart(4, '0')}${two(date.getMonth() + 1)}${two(date.getDate())}`;
  const reference = refId === undefined || refId === null ? `${two(date.getHours())}${two(date.getMinutes())}` : String(refId);
  return `FAT-${day}-${reference}`;
}

export function buildInvoice(request: InvoiceRequest): Invoice {
  return {
    invoiceNo: invoiceNumber(request.date, request.refId),
    date: request.date,
    patientName: request.patientName,
    patientPersonalNumber: request.patientPersonalNumber,
    lines: request.services,
  };
}

/** The plain sum of the prices, an absent price counting as 0. */
export function invoiceTotal(invoice: Invoice): number {
  return invoice.lines.reduce((sum, line) => sum + (line.price ?? 0), 0);
}
