// Right-to-left text (Arabic, Hebrew) written into the PDF in the order it is read, drawn where
// the layout engine places it. The engine hands a right-to-left run over with its glyphs in the
// order they stand on the line, left to right, so that a reader taking the glyphs as they come in
// the file (pdfminer, mutool) gives the word backwards. Here each such run is turned into runs
// whose glyphs come first letter first, each moved to its place on the line by the advance of the
// glyph before it (which the renderer writes as a step back), and a first, empty run that steps
// to the place of the first letter; the line looks as the engine laid it out.
//
// A glyph that draws several letters (lam and alef joined as one) names its text once, in the
// order it is read; a reader that orders the line by where its glyphs stand and then turns a
// right-to-left word around (poppler) turns that text around too, and reads "ال" for "لا". So
// such a glyph names only its first letter, and each letter after it is written as the letter's
// own glyph, invisible and with no advance, just left of it: where the next letter of a
// right-to-left word stands. Every reader then reads the word as it was typed.
import type { Glyph, Paragraph, Position, Run } from '@react-pdf/textkit';

type Line = Paragraph[number];

/** Just left of a joined glyph, so that a reader ordering by place puts its later letters after
 *  it in a right-to-left word. */
const BEHIND = 0.01;

interface Placed {
  glyph: Glyph;
  position: Position;
  /** From the run's left end, in points. */
  x: number;
  invisible: boolean;
}

/** The glyph, naming only the given letters. */
const naming = (glyph: Glyph, codePoints: number[]): Glyph =>
  ({ id: glyph.id, advanceWidth: glyph.advanceWidth, codePoints, name: glyph.name, isMark: glyph.isMark, isLigature: glyph.isLigature }) as unknown as Glyph;

function placedInReadingOrder(run: Run): Placed[] {
  const glyphs = run.glyphs ?? [];
  const positions = run.positions ?? [];
  const font = run.attributes.font?.[0] as { glyphForCodePoint?: (codePoint: number) => Glyph } | undefined;
  const lefts: number[] = [];
  let x = 0;
  for (const position of positions) {
    lefts.push(x);
    x += position.xAdvance;
  }
  const placed: Placed[] = [];
  for (let i = glyphs.length - 1; i >= 0; i--) {
    const glyph = glyphs[i];
    const [first, ...later] = glyph.codePoints;
    const separate = later.length > 0 && font?.glyphForCodePoint !== undefined;
    placed.push({ glyph: separate ? naming(glyph, [first]) : glyph, position: positions[i], x: lefts[i], invisible: false });
    if (!separate) continue;
    for (const codePoint of later) {
      const own = font.glyphForCodePoint!(codePoint);
      placed.push({ glyph: naming(own, [codePoint]), position: { xAdvance: 0, yAdvance: 0, xOffset: 0, yOffset: 0 }, x: lefts[i] - BEHIND, invisible: true });
    }
  }
  return placed;
}

/** The runs that write `run` in reading order; the run itself when it is left to right or of one
 *  glyph that names one letter. */
function inReadingOrder(run: Run): Run[] {
  const level = run.attributes.bidiLevel ?? 0;
  const glyphs = run.glyphs ?? [];
  if (level % 2 === 0 || glyphs.length === 0 || (glyphs.length === 1 && glyphs[0].codePoints.length <= 1)) return [run];
  const width = run.xAdvance ?? (run.positions ?? []).reduce((sum, position) => sum + position.xAdvance, 0);
  const placed = placedInReadingOrder(run);
  const runs: Run[] = [];
  const piece = (from: number, to: number, xAdvance: number, invisible: boolean): Run => ({
    ...run,
    attributes: invisible ? { ...run.attributes, opacity: 0 } : run.attributes,
    glyphs: placed.slice(from, to).map((item) => item.glyph),
    positions: placed.slice(from, to).map((item, k) => ({
      ...item.position,
      // The step from this glyph to the next one written, or to the run's right end.
      xAdvance: (from + k + 1 < placed.length ? placed[from + k + 1].x : width) - item.x,
    })),
    xAdvance,
  });
  if (placed[0].x !== 0) runs.push({ ...run, glyphs: [], positions: [], xAdvance: placed[0].x });
  for (let from = 0; from < placed.length; ) {
    let to = from + 1;
    while (to < placed.length && placed[to].invisible === placed[from].invisible) to++;
    const end = to < placed.length ? placed[to].x : width;
    runs.push(piece(from, to, end - placed[from].x, placed[from].invisible));
    from = to;
  }
  return runs;
}

/** The line with its right-to-left runs written in reading order. */
export function lineInReadingOrder<T extends Line>(line: T): T {
  if (!line.runs.some((run) => (run.attributes.bidiLevel ?? 0) % 2 === 1)) return line;
  return { ...line, runs: line.runs.flatMap(inReadingOrder) };
}
