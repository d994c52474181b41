// The fonts for the Chinese, Japanese and Korean characters of a document, which neither the
// standard fonts nor DejaVu Sans can draw: Noto Sans SC (Han, kana, CJK punctuation, full-width
// forms) and, for Hangul, Noto Sans KR. Each comes as slices of a few hundred characters
// (cjkFaces.ts), and each slice is a family of its own, registered, loaded and embedded (as a
// subset) only when a text holds one of its characters: a document without such characters
// loads none. Only the regular weight is bundled; a bold text draws its CJK characters in it.
import { Font } from '@react-pdf/renderer';
import { CJK_FACES } from './cjkFaces';
import { parseUnicodeRanges, rangeHolding } from './unicodeRanges';

/** Every range of characters a slice draws, with the slice's index, sorted. */
let ranges: Array<[from: number, to: number, face: number]> | null = null;

function cjkRanges(): Array<[number, number, number]> {
  if (ranges) return ranges;
  ranges = CJK_FACES.flatMap(([, , coverage], face) => parseUnicodeRanges(coverage).map(([from, to]): [number, number, number] => [from, to, face]));
  ranges.sort((a, b) => a[0] - b[0]);
  return ranges;
}

const faceOf = (codePoint: number) => rangeHolding(cjkRanges(), codePoint)?.[2] ?? null;

// Outside a page (unit tests, benchmarks) the renderer reads a font from the working copy, where
// its address points below the repository's root.
export const fontSource = (url: string) => (typeof document === 'undefined' && url.startsWith('/') ? `.${url}` : url);

const registered = new Set<number>();

/** The family of the CJK slice that draws `codePoint`, registered on first use; null when none
 *  does. */
export function cjkFamilyFor(codePoint: number): string | null {
  const face = faceOf(codePoint);
  if (face === null) return null;
  const [family, url] = CJK_FACES[face];
  if (!registered.has(face)) {
    registered.add(face);
    const src = fontSource(url);
    Font.register({ family, fonts: [{ src, fontWeight: 400 }, { src, fontWeight: 400, fontStyle: 'italic' }] });
  }
  return family;
}
