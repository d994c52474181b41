// The words of a PDF file where poppler's pdftotext -bbox finds them, page by page.
import { execFileSync } from 'node:child_process';

export interface PdfWord {
  text: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

export interface PdfPage {
  width: number;
  height: number;
  words: PdfWord[];
}

const unescape = (text: string) => text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&amp;/g, '&');

export function pdfWords(file: string): PdfPage[] {
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  return html
    .split('<page ')
    .slice(1)
    .map((page) => ({
      width: Number(/width="([\d.]+)"/.exec(page)![1]),
      height: Number(/height="([\d.]+)"/.exec(page)![1]),
      words: [...page.matchAll(/<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)<\/word>/g)].map((m) => ({
        xMin: Number(m[1]),
        yMin: Number(m[2]),
        xMax: Number(m[3]),
        yMax: Number(m[4]),
        text: unescape(m[5]),
      })),
    }));
}

/** The page's lines, top to bottom, as their words' texts joined by spaces: a word whose middle
 *  lies between the top and the bottom of the line's first word belongs to that line (words of
 *  different fonts on one line have different tops). */
export function pageLines(page: PdfPage): string[] {
  const lines: PdfWord[][] = [];
  for (const word of [...page.words].sort((a, b) => a.yMin - b.yMin || a.xMin - b.xMin)) {
    const middle = (word.yMin + word.yMax) / 2;
    const line = lines.find(([first]) => middle > first.yMin && middle < first.yMax);
    if (line) line.push(word);
    else lines.push([word]);
  }
  return lines.map((line) => line.sort((a, b) => a.xMin - b.xMin).map((word) => word.text).join(' '));
}
