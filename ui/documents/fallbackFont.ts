// The fonts for characters the standard PDF fonts cannot draw (they hold only the Windows-1252
// set): "SpO₂", "≥", Greek or Cyrillic names take DejaVu Sans, and the characters it lacks the
// CJK fonts (cjkFallback.ts). A text holding any such character is drawn with a font stack,
// Helvetica first, so that only those characters take the other fonts, which the renderer then
// loads and embeds, as subsets; a document without them embeds no font. A character that none of
// the fonts holds is drawn as the replacement mark "�", never as another character; one with no
// printed form (a control character, a variation selector) is left out.
import { Font } from '@react-pdf/renderer';
import boldUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans-Bold.ttf?url';
import regularUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans.ttf?url';
import { cjkFamilyFor, fontSource } from './cjkFallback';
import { DEJAVU_COVERAGE } from './dejavuCoverage';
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

/** A text as the documents draw it, and the font families to draw it with: null when the
 *  standard fonts draw all of it. */
export interface DrawnText {
  text: string;
  families: string[] | null;
}

export function drawnText(text: string): DrawnText {
  let drawn = '';
  let dejaVu = false;
  const cjk = new Set<string>();
  let fallback = false;
  for (const character of text) {
    const codePoint = character.codePointAt(0)!;
    if (standardFontsDraw(codePoint)) {
      drawn += character;
      continue;
    }
    fallback = true;
    if (rangeHolding(dejaVuCoverage, codePoint)) {
      dejaVu = true;
      drawn += character;
      continue;
    }
    const family = NO_PRINTED_FORM.test(character) ? null : cjkFamilyFor(codePoint);
    if (family !== null) {
      cjk.add(family);
      drawn += character;
    } else if (!NO_PRINTED_FORM.test(character)) {
      dejaVu = true;
      drawn += REPLACEMENT_MARK;
    }
  }
  if (!fallback) return { text, families: null };
  if (dejaVu) registerFallbackFont();
  return { text: drawn, families: ['Helvetica', ...(dejaVu ? [FALLBACK_FAMILY] : []), ...cjk] };
}
