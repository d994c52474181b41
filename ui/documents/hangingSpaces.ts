// A line broken at a space ends in that space. Of a text narrower than its box, the renderer takes
// its widest line, that space included, as the text's width, and shifts a right-aligned or
// centred text by what its box lacks beside that width: a text whose widest line ends in a space
// is shifted past its box's edge by the space's width (a wrapped address by two points past the
// page's margin). The spaces that end the lines of such a text are given no width here: they
// draw nothing, and the text then keeps to its box.

interface Run {
  attributes?: { align?: string };
  glyphs?: ReadonlyArray<{ codePoints?: readonly number[] }>;
  positions?: ReadonlyArray<{ xAdvance?: number }>;
}

interface Line {
  runs: readonly Run[];
}

const SPACE = 0x20;
const SHIFTED = new Set(['right', 'center']);

/** Whether the renderer shifts a text of these lines by its width: aligned right or centred. */
export function shiftedByWidth(paragraph: Line): boolean {
  return SHIFTED.has(paragraph.runs[0]?.attributes?.align ?? '');
}

/** The line with the spaces it ends in taking no width; its runs and their positions are copied,
 *  never changed in place. */
export function withoutHangingSpaces<L extends Line>(line: L): L {
  const runs = [...line.runs];
  for (let r = runs.length - 1; r >= 0; r--) {
    const run = runs[r];
    const glyphs = run.glyphs ?? [];
    const positions = [...(run.positions ?? [])];
    let g = glyphs.length - 1;
    for (; g >= 0 && glyphs[g].codePoints?.includes(SPACE); g--) positions[g] = { ...positions[g], xAdvance: 0 };
    runs[r] = { ...run, positions };
    if (g >= 0) break;
  }
  return { ...line, runs };
}
