// Renders a document to a PDF file for the outside checks (poppler-utils) and runs them.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { DocumentProps } from '@react-pdf/renderer';
import type { ReactElement } from 'react';
import { renderPdf } from '../printPdfDocument';

const folder = mkdtempSync(path.join(tmpdir(), 'sanvelora-documents-'));

export async function renderToFile(document: ReactElement<DocumentProps>, name: string): Promise<string> {
  return bytesToFile(await renderPdf(document), name);
}

export function bytesToFile(bytes: Uint8Array, name: string): string {
  const file = path.join(folder, name);
  writeFileSync(file, bytes);
  return file;
}

export function poppler(tool: 'pdftotext' | 'pdfinfo' | 'pdffonts', file: string, ...options: string[]): string {
  const output = tool === 'pdftotext' ? ['-layout', ...options, file, '-'] : [...options, file];
  return execFileSync(tool, output, { encoding: 'utf8' });
}

/** Page 1 as a PNG at the given resolution. */
export function firstPagePng(file: string, dpi: number): Buffer {
  const stem = path.join(folder, `${path.basename(file)}-${dpi}`);
  execFileSync('pdftoppm', ['-png', '-r', String(dpi), '-f', '1', '-l', '1', '-singlefile', file, stem]);
  return execFileSync('cat', [`${stem}.png`]);
}

/** Every page as a PNG at the given resolution, in order. */
export function pagePngs(file: string, dpi: number): Buffer[] {
  const pages = mkdtempSync(path.join(folder, `${path.basename(file)}-pages-`));
  execFileSync('pdftoppm', ['-png', '-r', String(dpi), file, path.join(pages, 'page')]);
  return readdirSync(pages)
    .sort()
    .map((name) => readFileSync(path.join(pages, name)));
}
