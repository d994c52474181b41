// The font for characters the standard PDF fonts cannot draw (they hold only the Windows-1252
// set): "SpO₂", "≥", Greek or Cyrillic names. A text holding any such character is drawn with a
// font stack, Helvetica first, so that only those characters take DejaVu Sans, which the renderer
// then loads and embeds, as a subset; a document without them embeds no font.
import { Font } from '@react-pdf/renderer';
import boldUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans-Bold.ttf?url';
import regularUrl from 'dejavu-fonts-ttf/ttf/DejaVuSans.ttf?url';

export const FALLBACK_FAMILY = 'DejaVu Sans';

// Outside a page (unit tests, benchmarks) the renderer reads the font from the working copy,
// where the address points below the repository's root.
const source = (url: string) => (typeof document === 'undefined' ? `.${url}` : url);

let registered = false;

/** Registers the fallback family once; italic text takes the upright faces. */
export function registerFallbackFont(): void {
  if (registered) return;
  registered = true;
  Font.register({
    family: FALLBACK_FAMILY,
    fonts: [
      { src: source(regularUrl), fontWeight: 400 },
      { src: source(boldUrl), fontWeight: 700 },
      { src: source(regularUrl), fontWeight: 400, fontStyle: 'italic' },
      { src: source(boldUrl), fontWeight: 700, fontStyle: 'italic' },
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

/** Whether a text needs the fallback font for at least one character. */
export function needsFallbackFont(text: string): boolean {
  for (const character of text) if (!standardFontsDraw(character.codePointAt(0)!)) return true;
  return false;
}
