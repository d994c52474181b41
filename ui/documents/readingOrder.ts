// The glyphs of a line written into the PDF in the order the text is read, each naming one
// character, drawn where the layout engine places them.
//
// Right to left (Arabic, Hebrew): the engine hands such a run over with its glyphs in the order
// they stand on the line, left to right, so that a reader taking the glyphs as they come in the
// file (pdfminer, mutool) gives the word backwards. Here the run's glyphs come first letter
// first, each moved to its place on the line by the advance of the glyph before it (which the
// renderer writes as a step back), behind an empty run that steps to the place of the first.
//
// A glyph that draws several characters (lam and alef joined as one; an emoji sequence, a skin
// tone or a joined sequence drawn as one emoji) would name its characters once, as one text.
// Readers do not all take such a text as it is: poppler, which orders a line by where its glyphs
// stand and then turns a right-to-left word around, turns the text of the joined glyph around too
// ("ال" for "لا"); mutool writes the characters of such a text beyond the 16-bit range as broken
// halves; and the emoji font draws an emoji with any skin tone by one glyph, which a PDF font can
// name only one way. So such a glyph names only its first character, and each character after it
// is written as its own glyph of the same font, invisible and of next to no width, at the joined glyph's
// end in the direction of the line (right to left, a hair beyond it): after it for a reader that
// orders by place, and within the line. Every reader then reads each character once, in order.
import type { Glyph, Paragraph, Position, Run } from '@react-pdf/textkit';

type Line = Paragraph[number];

/** The width the PDF font gives a later character of a joined glyph, in font units: next to
 *  none, but some, since pdfminer starts a new line between two glyphs of no width. */
const LEAST_WIDTH = 1;

/** How far apart, in points, the later characters of a right-to-left joined glyph are written. */
const HAIR = 0.01;

interface Placed {
  glyph: Glyph;
  position: Position;
  /** From the run's left end, in points. */
  x: number;
  invisible: boolean;
}

type GlyphSource = { glyphForCodePoint?: (codePoint: number) => Glyph };

/** The glyph, naming only the given characters, with the advance the PDF font gives it. */
const naming = (glyph: Glyph, codePoints: number[], advanceWidth = glyph.advanceWidth): Glyph =>
  ({ id: glyph.id, advanceWidth, codePoints, name: glyph.name, isMark: glyph.isMark, isLigature: glyph.isLigature }) as unknown as Glyph;

/** The font's own glyphs for the characters after the first of a joined glyph; null when one
 *  of them has none. */
function laterGlyphs(font: GlyphSource | undefined, later: number[]): Glyph[] | null {
  if (later.length === 0 || font?.glyphForCodePoint === undefined) return null;
  const glyphs = later.map((codePoint) => font.glyphForCodePoint!(codePoint));
  return glyphs.every((glyph) => glyph.id !== 0) ? glyphs : null;
}

function placedInReadingOrder(run: Run, rightToLeft: boolean): Placed[] {
  const glyphs = run.glyphs ?? [];
  const positions = run.positions ?? [];
  const font = run.attributes.font?.[0] as GlyphSource | undefined;
  const lefts: number[] = [];
  let x = 0;
  for (const position of positions) {
    lefts.push(x);
    x += position.xAdvance;
  }
  const order = glyphs.map((_, i) => i);
  if (rightToLeft) order.reverse();
  const placed: Placed[] = [];
  for (const i of order) {
    const glyph = glyphs[i];
    const [first, ...later] = glyph.codePoints;
    const own = laterGlyphs(font, later);
    placed.push({ glyph: own ? naming(glyph, [first]) : glyph, position: positions[i], x: lefts[i], invisible: false });
    for (const [k, laterGlyph] of (own ?? []).entries()) {
      placed.push({
        glyph: naming(laterGlyph, [later[k]], LEAST_WIDTH),
        position: { xAdvance: 0, yAdvance: 0, xOffset: 0, yOffset: 0 },
        // Left to right at the joined glyph's end, where the pen stands after it; right to left
        // a hair outside its left end, past which the word goes on.
        x: rightToLeft ? lefts[i] - HAIR * (k + 1) : lefts[i] + positions[i].xAdvance,
        invisible: true,
      });
    }
  }
  return placed;
}

const needsWriting = (run: Run) => {
  const glyphs = run.glyphs ?? [];
  if (glyphs.some((glyph) => glyph.codePoints.length > 1)) return true;
  return (run.attributes.bidiLevel ?? 0) % 2 === 1 && glyphs.length > 1;
};

/** The runs that write `run` in reading order, each glyph naming one character. */
function inReadingOrder(run: Run): Run[] {
  if (!needsWriting(run)) return [run];
  const width = run.xAdvance ?? (run.positions ?? []).reduce((sum, position) => sum + position.xAdvance, 0);
  const placed = placedInReadingOrder(run, (run.attributes.bidiLevel ?? 0) % 2 === 1);
  const nextX = (index: number) => (index < placed.length ? placed[index].x : width);
  const runs: Run[] = [];
  if (placed[0].x !== 0) runs.push({ ...run, glyphs: [], positions: [], xAdvance: placed[0].x });
  for (let from = 0; from < placed.length; ) {
    let to = from + 1;
    while (to < placed.length && placed[to].invisible === placed[from].invisible) to++;
    const items = placed.slice(from, to);
    runs.push({
      ...run,
      attributes: placed[from].invisible ? { ...run.attributes, opacity: 0 } : run.attributes,
      glyphs: items.map((item) => item.glyph),
      // Each glyph's advance is the step to the next one written, or to the run's right end.
      positions: items.map((item, k) => ({ ...item.position, xAdvance: nextX(from + k + 1) - item.x })),
      xAdvance: nextX(to) - placed[from].x,
    });
    from = to;
  }
  return runs;
}

/** The line with its runs written in reading order, each glyph naming one character. */
export function lineInReadingOrder<T extends Line>(line: T): T {
  if (!line.runs.some(needsWriting)) return line;
  return { ...line, runs: line.runs.flatMap(inReadingOrder) };
}
