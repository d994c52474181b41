// Reads a print page the program left in its temporary folder: the page's text, the Base64 PDF
// its <embed> carries, and that PDF's text as pdftotext reads it, runs of blanks made one.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';

export function readPrintPage(file: string): { page: string; base64: string; text: string } {
  const page = readFileSync(file, 'utf8');
  const base64 = /<embed src="data:application\/pdf;base64,([A-Za-z0-9+/=]+)"/.exec(page)?.[1];
  if (!base64) throw new Error(`${file} embeds no PDF`);
  const pdf = `${file}.pdf`;
  writeFileSync(pdf, Buffer.from(base64, 'base64'));
  const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString().replace(/[ \t]+/g, ' ');
  return { page, base64, text };
}
