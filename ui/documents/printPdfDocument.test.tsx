// The print path against a fake host and a page whose new windows are recorded.
import { Document, Page, Text } from '@react-pdf/renderer';
import { createElement, type ReactElement } from 'react';
import type { DocumentProps } from '@react-pdf/renderer';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../shell/testing/fakeHost';
import { buildInvoice } from './buildInvoice';
import { InvoicePdf } from './InvoicePdf';
import { printPdfDocument } from './printPdfDocument';
import { printPage, pdfDataUrl } from './printPage';

interface Shown {
  written: string[];
  closed: boolean;
}

let windows: Shown[];
let alerts: string[];
beforeEach(() => {
  windows = [];
  alerts = [];
  const open = vi.fn(() => {
    const shown: Shown = { written: [], closed: false };
    windows.push(shown);
    return { document: { open: () => undefined, write: (text: string) => shown.written.push(text), close: () => (shown.closed = true) } };
  });
  vi.stubGlobal('window', { open, alert: (text: string) => void alerts.push(text) });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

const FILE_NOT_SAVED =
  'Skedari i printimit nuk u ruajt, prandaj dokumenti nuk u hap në programin e parazgjedhur. Printojeni nga dritarja që u hap.';
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const simple = () => (
  <Document>
    <Page size="A4">
      <Text>Hello</Text>
    </Page>
  </Document>
);

function fakeHost(fail?: string) {
  const answer = (name: string, value: unknown) => () => {
    if (name === fail) throw `${name} failed`;
    return value;
  };
  return installFakeHost({
    'core.path.resolve_directory': answer('core.path.resolve_directory', '/run/user/0/sanvelora-tmp/'),
    'fs.write_file': answer('fs.write_file', null),
    'opener.open_path': answer('opener.open_path', null),
  });
}

/** The page's PDF, decoded from its data URL. */
function pdfOf(page: string): string {
  const base64 = /src="data:application\/pdf;base64,([^"]+)"/.exec(page)![1];
  return Buffer.from(base64, 'base64').toString('latin1');
}

describe('printing a document', () => {
  it('writes the page into a new window, then the temporary file, then opens it', async () => {
    const host = fakeHost();
    await printPdfDocument(simple(), 'FAT-20240305-17', 'FAT-20240305-17.html');
    expect(windows).toHaveLength(1);
    expect(windows[0].closed).toBe(true);
    const [page] = windows[0].written;
    expect(page).toBe(printPage('FAT-20240305-17', pdfDataUrl(/base64,([^"]+)"/.exec(page)![1])));
    const pdf = pdfOf(page);
    expect(pdf.startsWith('%PDF-')).toBe(true);
    expect(pdf).toContain('/FlateDecode');
    expect(pdf).not.toMatch(/\/Title|\/Author/);
    const path = '/run/user/0/sanvelora-tmp/FAT-20240305-17.html';
    expect(host.calls).toEqual([
      { name: 'core.path.resolve_directory', args: { directory: 'Temp' } },
      { name: 'fs.write_file', args: { path, data: page } },
      { name: 'opener.open_path', args: { path } },
    ]);
    expect(alerts).toEqual([]);
  });

  it.each(['core.path.resolve_directory', 'fs.write_file'])('stops at a failing %s and tells to print from the window', async (failing) => {
    const host = fakeHost(failing);
    await expect(printPdfDocument(simple(), 'T', 'T.html')).resolves.toBeUndefined();
    const names = host.calls.map((call) => call.name);
    expect(names[names.length - 1]).toBe(failing);
    expect(names).not.toContain('opener.open_path');
    expect(windows).toHaveLength(1);
    expect(alerts).toEqual([FILE_NOT_SAVED]);
  });

  it('passes over a written file that the default program does not open', async () => {
    const host = fakeHost('opener.open_path');
    await expect(printPdfDocument(simple(), 'T', 'T.html')).resolves.toBeUndefined();
    expect(host.callsOf('fs.write_file')).toHaveLength(1);
    expect(alerts).toEqual([]);
  });

  it('skips the file when its name cannot be made, still shows the window, and tells so', async () => {
    const host = fakeHost();
    await printPdfDocument(simple(), 'T', () => {
      throw new Error('not a date');
    });
    expect(host.calls.map((call) => call.name)).toEqual(['core.path.resolve_directory']);
    expect(windows).toHaveLength(1);
    expect(alerts).toEqual([FILE_NOT_SAVED]);
  });

  it('rejects when neither a new window nor the file can show the document', async () => {
    fakeHost('fs.write_file');
    vi.stubGlobal('window', { open: () => null, alert: (text: string) => void alerts.push(text) });
    await expect(printPdfDocument(simple(), 'T', 'T.html')).rejects.toBe('fs.write_file failed');
    expect(alerts).toEqual([]);
  });

  it('goes on to the file when the webview gives no window', async () => {
    const host = fakeHost();
    vi.stubGlobal('window', { open: () => null });
    await printPdfDocument(simple(), 'T', 'T.html');
    expect(host.callsOf('opener.open_path')).toEqual([{ path: '/run/user/0/sanvelora-tmp/T.html' }]);
  });

  it('rejects a render failure before any window or host call', async () => {
    const host = fakeHost();
    function Broken(): never {
      throw new Error('cannot draw');
    }
    const broken = (
      <Document>
        <Page>
          <Broken />
        </Page>
      </Document>
    );
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await expect(printPdfDocument(broken, 'T', 'T.html')).rejects.toBeDefined();
    expect(windows).toEqual([]);
    expect(host.calls).toEqual([]);
  });

  it.each([
    ['no data URL', 'abc'],
    ['a PNG that does not decode', `data:image/png;base64,${btoa('\x89PNG\r\n\x1a\nbroken')}`],
  ])('still gives an invoice with %s as its logo and signature', async (_, picture) => {
    fakeHost();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const invoice = buildInvoice({ date: new Date(2024, 2, 5), refId: 17, patientName: 'John Smith', services: [{ name: 'Check', price: 5 }] });
    const document = createElement(InvoicePdf, {
      invoice,
      clinic: { logo: picture, signature: picture, doctorName: 'Arben' },
    }) as ReactElement<DocumentProps>;
    await printPdfDocument(document, invoice.invoiceNo, `${invoice.invoiceNo}.html`);
    expect(pdfOf(windows[0].written[0]).startsWith('%PDF-')).toBe(true);
    expect(warn).toHaveBeenCalled();
  });
});
