import { describe, expect, it } from 'vitest';

import { multiLineText, oneLineText } from './cleanText';

const NUL = '\u0000';
const RLO = '\u202E';

// Input, then what a one-line field keeps of it, then what a multi-line field keeps.
const CASES: ReadonlyArray<[string, string, string, string]> = [
  ['a NUL', `Arben${NUL}Hoxha`, 'ArbenHoxha', 'ArbenHoxha'],
  ['a NUL at either end', `${NUL}Besa${NUL}`, 'Besa', 'Besa'],
  ['other C0 controls (SOH, BEL, BS, ESC, US)', 'A\u0001r\u0007b\u0008e\u001Bn\u001F', 'Arben', 'Arben'],
  ['DEL', 'Ar\u007Fben', 'Arben', 'Arben'],
  ['the C1 controls U+0080, U+009B (CSI) and U+009F', '\u0080Ar\u009B31mben\u009F', 'Ar31mben', 'Ar31mben'],
  ['NEL (U+0085), a C1 line break', 'Arben\u0085Hoxha', 'Arben Hoxha', 'Arben\nHoxha'],
  ['a tab', 'Arben\tHoxha', 'Arben Hoxha', 'Arben\tHoxha'],
  ['LF, CR LF and CR alone', 'a\nb\r\nc\rd', 'a b c d', 'a\nb\r\nc\rd'],
  ['VT and FF', 'a\u000Bb\u000Cc', 'a b c', 'a\nb\nc'],
  ['LRE (U+202A)', 'a\u202Ab', 'ab', 'ab'],
  ['RLE (U+202B)', 'a\u202Bb', 'ab', 'ab'],
  ['PDF (U+202C)', 'a\u202Cb', 'ab', 'ab'],
  ['LRO (U+202D)', 'a\u202Db', 'ab', 'ab'],
  ['RLO (U+202E)', `Arben ${RLO}ahxoH`, 'Arben ahxoH', 'Arben ahxoH'],
  ['LRI (U+2066)', 'a\u2066b', 'ab', 'ab'],
  ['RLI (U+2067)', 'a\u2067b', 'ab', 'ab'],
  ['FSI (U+2068)', 'a\u2068b', 'ab', 'ab'],
  ['PDI (U+2069)', 'a\u2069b', 'ab', 'ab'],
  ['a mix', `${RLO}Ar${NUL}be\u0085n\u2066\r\nHox\u009Bha\u2069\t`, 'Arbe n Hoxha ', 'Arbe\nn\r\nHoxha\t'],
  // Neighbours of the ranges stay: the direction marks, the joiners, a no-break space and the
  // letters of other scripts.
  ['characters beside the ranges', 'ë ç \u00A0\u200E\u200F\u061C\u200D\u2029\u2065\u206A עברית 😀', 'ë ç \u00A0\u200E\u200F\u061C\u200D\u2029\u2065\u206A עברית 😀', 'ë ç \u00A0\u200E\u200F\u061C\u200D\u2029\u2065\u206A עברית 😀'],
  ['nothing to clean', 'Gëzim Çela', 'Gëzim Çela', 'Gëzim Çela'],
  ['the empty text', '', '', ''],
];

describe('the one rule for the texts the practice keeps', () => {
  it.each(CASES)('%s: a one-line field keeps no control and no direction control', (_name, input, oneLine) => {
    expect(oneLineText(input)).toBe(oneLine);
  });

  it.each(CASES)('%s: a multi-line field keeps its tabs and line breaks only', (_name, input, _oneLine, multiLine) => {
    expect(multiLineText(input)).toBe(multiLine);
  });

  it('changes nothing on a second pass', () => {
    for (const [, input] of CASES) {
      expect(oneLineText(oneLineText(input))).toBe(oneLineText(input));
      expect(multiLineText(multiLineText(input))).toBe(multiLineText(input));
    }
  });
});
