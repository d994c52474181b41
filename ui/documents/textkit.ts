// The renderer's text layout engine as the documents have it: the package's own, whose line
// breaker takes only the breaks of wordBreaks.ts, whose right-aligned and centred lines end in no
// space that takes width (hangingSpaces.ts), and whose lines are written in reading order, each
// glyph naming one character (readingOrder.ts). The build resolves "@react-pdf/textkit" to this
// file (vite.config.ts), so the renderer lays every text of every document out through it.
import packageLayoutEngine, { linebreaker as packageLinebreaker } from '@react-pdf/textkit/lib/textkit.js';
import { shiftedByWidth, withoutHangingSpaces } from './hangingSpaces';
import { lineInReadingOrder } from './readingOrder';
import { documentSyllables, type Syllable } from './wordBreaks';

export * from '@react-pdf/textkit/lib/textkit.js';

const layoutEngine: typeof packageLayoutEngine = (engines) => {
  const layout = packageLayoutEngine(engines);
  return (attributedString, container, options) => layout(attributedString, container, options).map((paragraph) => paragraph.map(lineInReadingOrder));
};
export default layoutEngine;

/** The part of a laid-out paragraph read here: its runs' glyph advances, each glyph at the
 *  offset in its run of the first character it draws. */
interface Paragraph {
  string: string;
  runs: ReadonlyArray<{ start: number; positions?: ReadonlyArray<{ xAdvance?: number }>; glyphIndices?: readonly number[] }>;
  syllables?: Syllable[];
}

/** The width of the paragraph's text between two offsets, or null when the whole of it is no
 *  wider than `widest` (so that no word needs measuring). */
function widthsOf(paragraph: Paragraph, widest: number): ((start: number, end: number) => number) | null {
  const advances = new Float64Array(paragraph.string.length + 1);
  let total = 0;
  for (const run of paragraph.runs) {
    (run.positions ?? []).forEach((position, glyph) => {
      const at = Math.min(paragraph.string.length - 1, run.start + (run.glyphIndices?.[glyph] ?? glyph));
      const advance = position.xAdvance ?? 0;
      advances[at + 1] += advance;
      total += advance;
    });
  }
  if (total <= widest) return null;
  for (let i = 1; i < advances.length; i++) advances[i] += advances[i - 1];
  return (start, end) => advances[end] - advances[start];
}

type LineBreaker = (paragraph: Paragraph, availableWidths: number[]) => unknown;

export const linebreaker = (options: object): LineBreaker => {
  const breakLines = (packageLinebreaker as unknown as (options: object) => LineBreaker)(options);
  return (paragraph, availableWidths) => {
    const widest = Math.max(...availableWidths);
    const widthOf = widthsOf(paragraph, widest);
    const syllables = documentSyllables(paragraph.syllables ?? [], widest, widthOf ?? (() => 0));
    const lines = breakLines({ ...paragraph, syllables }, availableWidths) as Paragraph[];
    return shiftedByWidth(paragraph) ? lines.map(withoutHangingSpaces) : lines;
  };
};
