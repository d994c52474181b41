// Where the documents' texts may break a line: at spaces, between ideographs and after a dash
// that the text holds, and nowhere else, so that no line ends in a hyphen that the text lacks.
// A word wider than the widest line breaks inside itself, without a hyphen: after a full stop,
// an "@" or a dash where that is enough (an e-mail or web address), between any two characters
// where it is not.

/** A piece of a text between two places where a line may break, as the renderer's line breaker
 *  takes it: `hyphen` null breaks there without adding a hyphen. */
export interface Syllable {
  string: string;
  hyphen: string | null;
}

const BREAK_AFTER = /(?<=[.@\-‐‑–—])(?=.)/u;
/** One character with the marks that combine with it. */
const CHARACTER = /\P{M}\p{M}*|\p{M}+/gu;

/** The pieces of a word between the breaks the word keeps: those without a hyphen, which the
 *  script or a dash in the text gives; the hyphenation points are joined over. */
function keptPieces(parts: readonly Syllable[]): string[] {
  const pieces: string[] = [];
  let joinNext = false;
  for (const part of parts) {
    if (joinNext) pieces[pieces.length - 1] += part.string;
    else pieces.push(part.string);
    joinNext = part.hyphen !== null;
  }
  return pieces;
}

/** `piece` cut so that it can break across lines `widest` wide: after its full stops, "@" signs
 *  and dashes first, and a part still too wide between its characters. */
function cutToFit(piece: string, start: number, widest: number, widthOf: (start: number, end: number) => number): string[] {
  if (widthOf(start, start + piece.length) <= widest) return [piece];
  const cut: string[] = [];
  let at = start;
  for (const part of piece.split(BREAK_AFTER)) {
    if (widthOf(at, at + part.length) <= widest) cut.push(part);
    else cut.push(...(part.match(CHARACTER) ?? [part]));
    at += part.length;
  }
  return cut;
}

/**
 * The syllables of a paragraph rewritten so that it breaks only where the documents let it:
 * the hyphenation points within words are dropped, and a word wider than `widest` gets places
 * to break without a hyphen. `widthOf` gives the width of the paragraph's text between two
 * offsets.
 */
export function documentSyllables(
  syllables: readonly Syllable[],
  widest: number,
  widthOf: (start: number, end: number) => number,
): Syllable[] {
  const result: Syllable[] = [];
  let offset = 0;
  let word: Syllable[] = [];
  let wordStart = 0;
  const endWord = () => {
    let at = wordStart;
    for (const piece of keptPieces(word)) {
      for (const part of cutToFit(piece, at, widest, widthOf)) result.push({ string: part, hyphen: null });
      at += piece.length;
    }
    word = [];
  };
  for (const syllable of syllables) {
    if (syllable.string.trim() === '') {
      endWord();
      result.push(syllable);
    } else {
      if (word.length === 0) wordStart = offset;
      word.push(syllable);
    }
    offset += syllable.string.length;
  }
  endWord();
  return result;
}
