// The fonts for characters the standard PDF fonts cannot draw (they hold only the Windows-1252
// set): "SpO₂", "≥", Greek or Cyrillic names take DejaVu Sans, the characters it lacks the CJK
// fonts (cjkFallback.ts), and emoji the emoji font (emojiFallback.ts). A text is first put in its
// composed form (NFC), so that an "E" followed by a combining diaeresis is the one letter "Ë" of
// the standard fonts, then cut into runs of one font each: each user-perceived character (a
// letter with its marks, an emoji with its skin tone or joined sequence) is drawn by the first
// font that holds all of it, an emoji in its emoji form by the emoji font first. Every run names
// its font itself, so that the renderer's own choice among a list of fonts (which loses
// characters of a run it splits) never comes in. The fonts behind Helvetica are loaded and
// embedded (as subsets) only by a document that draws with them; a document without such
// characters embeds no font. A character that none of the fonts holds is drawn as the replacement
// mark "�", never as another character; one with no printed form (a control character, a
// variation selector outside an emoji) is left out.
import { Font } from '@react-pdf/renderer';
import boldUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans-Bold.ttf?url';
import regularUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans.ttf?url';
import { cjkFaces } from './cjkFallback';
import { DEJAVU_COVERAGE } from './dejavuCoverage';
import { emojiFaces } from './emojiFallback';
import { fontSource } from './slicedFaces';
import { parseUnicodeRanges, rangeHolding } from './unicodeRanges';

export const FALLBACK_FAMILY = 'DejaVu Sans';
export const REPLACEMENT_MARK = '\uFFFD';

let registered = false;

/** Registers the fallback family once; italic text takes the upright faces. */
export function registerFallbackFont(): void {
  if (registered) return;
  registered = true;
  Font.register({
    family: FALLBACK_FAMILY,
    fonts: [
      { src: fontSource(regularUrl), fontWeight: 400 },
      { src: fontSource(boldUrl), fontWeight: 700 },
      { src: fontSource(regularUrl), fontWeight: 400, fontStyle: 'italic' },
      { src: fontSource(boldUrl), fontWeight: 700, fontStyle: 'italic' },
    ],
  });
}

// What Helvetica, Helvetica-Bold and Helvetica-Oblique can draw: printable ASCII, Latin-1 and the
// Windows-1252 additions in 0x80–0x9F.
const WINDOWS_1252_EXTRAS = new Set([
  0x152, 0x153, 0x160, 0x161, 0x178, 0x17d, 0x17e, 0x192, 0x2c6, 0x2dc, 0x2010, 0x2011, 0x2013, 0x2014, 0x2018, 0x2019,
  0x201a, 0x201c, 0x201d, 0x201e, 0x2020, 0x2021, 0x2022, 0x2026, 0x202f, 0x2030, 0x2039, 0x203a, 0x20ac, 0x2122,
]);

export function standardFontsDraw(codePoint: number): boolean {
  return (
    codePoint === 0x0a ||
    codePoint === 0x09 ||
    (codePoint >= 0x20 && codePoint <= 0x7e) ||
    (codePoint >= 0xa0 && codePoint <= 0xff) ||
    WINDOWS_1252_EXTRAS.has(codePoint)
  );
}

const dejaVuCoverage = parseUnicodeRanges(DEJAVU_COVERAGE);
const NO_PRINTED_FORM = /[\p{Cc}\p{Default_Ignorable_Code_Point}]/u;
/** A character shown as an emoji (not as a text symbol): one drawn so by default, or asked to be
 *  with the emoji variation selector, a skin tone, a flag's letter or a keycap. */
const EMOJI_FORM = /[\p{Emoji_Presentation}\p{Emoji_Modifier}\p{Regional_Indicator}\uFE0F\u20E3]/u;
const TEXT_FORM = '\uFE0E';

/** A piece of a text and the family to draw it with: null for the standard fonts, that is the
 *  family and face of the text's own style. */
export interface DrawnRun {
  text: string;
  family: string | null;
}

let graphemes: Intl.Segmenter | null = null;

/** The text's user-perceived characters (grapheme clusters). */
function clustersOf(text: string): string[] {
  graphemes ??= new Intl.Segmenter(undefined, { granularity: 'grapheme' });
  return Array.from(graphemes.segment(text), (part) => part.segment);
}

const dejaVuFamily = (codePoints: readonly number[]) => (codePoints.every((codePoint) => rangeHolding(dejaVuCoverage, codePoint)) ? FALLBACK_FAMILY : null);

/** The one font that draws the whole cluster; undefined when none does, or when the cluster
 *  holds a character with no printed form that only an emoji's sequence keeps. */
function familyOfCluster(cluster: string, codePoints: number[]): string | null | undefined {
  if (codePoints.every(standardFontsDraw)) return null;
  const asEmoji = EMOJI_FORM.test(cluster) && !cluster.includes(TEXT_FORM);
  if (asEmoji) {
    const emoji = emojiFaces.familyFor(codePoints);
    if (emoji !== null) return emoji;
  }
  if (codePoints.some((codePoint) => NO_PRINTED_FORM.test(String.fromCodePoint(codePoint)))) return undefined;
  const family = dejaVuFamily(codePoints) ?? cjkFaces.familyFor(codePoints) ?? (asEmoji ? null : emojiFaces.familyFor(codePoints));
  return family ?? undefined;
}

/** The family of one character of a cluster no one font draws whole; undefined when it has no
 *  printed form. */
function familyOfCharacter(character: string, codePoint: number): { text: string; family: string | null } | undefined {
  if (standardFontsDraw(codePoint)) return { text: character, family: null };
  if (NO_PRINTED_FORM.test(character)) return undefined;
  const family = dejaVuFamily([codePoint]) ?? cjkFaces.familyFor([codePoint]) ?? emojiFaces.familyFor([codePoint]);
  return family === null ? { text: REPLACEMENT_MARK, family: FALLBACK_FAMILY } : { text: character, family };
}

/** The text as the documents draw it, in runs of one font each, in order. */
export function drawnRuns(text: string): DrawnRun[] {
  const composed = text.normalize('NFC');
  let plain = true;
  for (let i = 0; i < composed.length && plain; i++) plain = standardFontsDraw(composed.charCodeAt(i));
  if (plain) return [{ text: composed, family: null }];

  const runs: DrawnRun[] = [];
  const add = (piece: string, family: string | null) => {
    if (family === FALLBACK_FAMILY) registerFallbackFont();
    const last = runs.at(-1);
    if (last && last.family === family) last.text += piece;
    else runs.push({ text: piece, family });
  };
  for (const cluster of clustersOf(composed)) {
    const codePoints = Array.from(cluster, (character) => character.codePointAt(0)!);
    const whole = familyOfCluster(cluster, codePoints);
    if (whole !== undefined) {
      add(cluster, whole);
      continue;
    }
    for (const character of cluster) {
      const drawn = familyOfCharacter(character, character.codePointAt(0)!);
      if (drawn) add(drawn.text, drawn.family);
    }
  }
  return runs;
}
