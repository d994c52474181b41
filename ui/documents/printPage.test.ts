import { describe, expect, it } from 'vitest';
import { pdfDataUrl, printPage } from './printPage';

describe('the print page', () => {
  it('is one line embedding the PDF, with only &, < and > escaped in the title', () => {
    const page = printPage(`A & B <"x'>`, pdfDataUrl('JVBERi0='));
    expect(page).toBe(
      `<!DOCTYPE html><html><head><title>A &amp; B &lt;"x'&gt;</title>` +
        '<style>*{margin:0;padding:0}html,body{height:100%}</style></head><body>' +
        '<embed src="data:application/pdf;base64,JVBERi0=" type="application/pdf" width="100%" height="100%">' +
        '</body></html>',
    );
  });
});
