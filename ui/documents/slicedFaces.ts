// Fonts that come as slices of a few hundred characters each (the CJK fonts, the emoji font):
// each slice is a family of its own, registered, loaded and embedded (as a subset) only when a
// text holds one of its characters, so that a document without them loads none. Only the regular
// weight is bundled; a bold or italic text draws these characters in it.
import { Font } from '@react-pdf/renderer';
import { parseUnicodeRanges, rangeHolding, type CodePointRanges } from './unicodeRanges';

/** A slice: its family, the address of its file, and the characters it is chosen for. */
export type SliceFace = readonly [family: string, url: string, coverage: string];

// Outside a page (unit tests, benchmarks) the renderer reads a font from the working copy, where
// its address points below the repository's root.
export const fontSource = (url: string) => (typeof document === 'undefined' && url.startsWith('/') ? `.${url}` : url);

export interface SlicedFaces {
  /** The family of the first slice that holds every one of `codePoints`, registered on first
   *  use; null when none does. */
  familyFor(codePoints: readonly number[]): string | null;
}

export function slicedFaces(faces: readonly SliceFace[]): SlicedFaces {
  let coverage: CodePointRanges[] | null = null;
  /** The slice first found to hold a character, by character (-1: none). */
  const faceOf = new Map<number, number>();
  const registered = new Set<string>();

  const holding = (codePoint: number) => {
    let face = faceOf.get(codePoint);
    if (face === undefined) {
      coverage ??= faces.map(([, , list]) => parseUnicodeRanges(list));
      face = coverage.findIndex((own) => rangeHolding(own, codePoint) !== undefined);
      faceOf.set(codePoint, face);
    }
    return face;
  };

  const register = (face: number) => {
    const [family, url] = faces[face];
    if (!registered.has(family)) {
      registered.add(family);
      const src = fontSource(url);
      Font.register({ family, fonts: [{ src, fontWeight: 400 }, { src, fontWeight: 400, fontStyle: 'italic' }] });
    }
    return family;
  };

  return {
    familyFor(codePoints) {
      if (codePoints.length === 0) return null;
      let face = holding(codePoints[0]);
      if (face !== -1 && codePoints.length > 1) {
        const own = coverage![face];
        // The slice of the first character, or else the first that holds them all.
        if (!codePoints.every((codePoint) => rangeHolding(own, codePoint) !== undefined)) {
          face = coverage!.findIndex((ranges) => codePoints.every((codePoint) => rangeHolding(ranges, codePoint) !== undefined));
        }
      }
      return face === -1 ? null : register(face);
    },
  };
}
