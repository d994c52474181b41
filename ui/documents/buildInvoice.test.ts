import { describe, expect, it } from 'vitest';
import { buildInvoice, invoiceNumber, invoiceTotal } from './buildInvoice';

describe('the invoice number', () => {
  const at = new Date(2024, 2, 5, 9, 5);
  it.each([
    [17, 'FAT-20240305-17'],
    [0, 'FAT-20240305-0'],
    [undefined, 'FAT-20240305-0905'],
    [null, 'FAT-20240305-0905'],
  ])('with the reference %s is %s', (refId, number) => {
    expect(invoiceNumber(at, refId)).toBe(number);
  });
});

describe('an invoice', () => {
  it('keeps the services in order and totals them, an absent price counting as 0', () => {
    const services = [
      { name: 'Consultation', price: 25 },
      { name: 'Bandage', price: null },
      { name: 'Injection', price: 0.1 },
      { name: 'Advice' },
    ];
    const invoice = buildInvoice({ date: new Date(2024, 0, 31, 23, 59), refId: 4, patientName: 'Ana Dushi', services });
    expect(invoice).toMatchObject({ invoiceNo: 'FAT-20240131-4', patientName: 'Ana Dushi', lines: services });
    expect(invoice.patientPersonalNumber).toBeUndefined();
    expect(invoiceTotal(invoice)).toBeCloseTo(25.1, 10);
  });
});
