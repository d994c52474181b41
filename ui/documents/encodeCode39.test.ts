import { describe, expect, it } from 'vitest';
import { encodeCode39, type Code39Symbol } from './encodeCode39';

// The standard patterns, built from the symbology's own layout rather than copied: the digits,
// A–J, K–T and U–Z with "-", ".", " " and "*" each run through the same ten two-of-five bar
// patterns, and each group has its one wide space in its own place.
const BARS = ['10001', '01001', '11000', '00101', '10100', '01100', '00011', '10010', '01010', '00110'];
const GROUPS: Array<[string, string]> = [
  ['1234567890', '0100'],
  ['ABCDEFGHIJ', '0010'],
  ['KLMNOPQRST', '0001'],
  ['UVWXYZ-. *', '1000'],
];
const STANDARD = new Map<string, number[]>();
for (const [characters, spaces] of GROUPS) {
  [...characters].forEach((character, i) => {
    const bars = BARS[i];
    const elements = [...bars].flatMap((bar, j) => (j < 4 ? [bar, spaces[j]] : [bar]));
    STANDARD.set(character, elements.map((wide) => (wide === '1' ? 3 : 1)));
  });
}

/** The symbol as a row of modules, "1" for bar. */
function modules({ bars, width }: Code39Symbol): string {
  const row = Array<string>(width).fill('0');
  for (const { x, w } of bars) row.fill('1', x, x + w);
  return row.join('');
}

/** The element widths of a run of modules: bar, space, bar, … */
const elementsOf = (run: string) => (run.match(/1+|0+/g) ?? []).map((part) => part.length);

describe('encodeCode39', () => {
  it.each([
    ['1234567890123', '*1234567890123*', 240],
    ['ab-12/c', '*AB-12C*', 128],
    // The report strips the ends of a number; blanks given are characters like any other.
    [' ab-12/c ', '* AB-12C *', 160],
    ['ë/', '**', 32],
    ['', '**', 32],
    ['x.y$%+', '*X.Y*', 80],
  ])('encodes %j as %s, %i units wide', (value, characters, width) => {
    const symbol = encodeCode39(value);
    expect(symbol.width).toBe(width);
    const row = modules(symbol);
    expect(row.length).toBe(16 * characters.length);
    for (let i = 0; i < characters.length; i++) {
      const character = row.slice(16 * i, 16 * i + 16);
      expect(elementsOf(character.slice(0, 15)), `character ${i} of ${characters}`).toEqual(STANDARD.get(characters[i]));
      expect(character[15], 'the gap after each character').toBe('0');
    }
  });

  it('gives every character of the set its standard pattern, five bars with two wide', () => {
    expect(STANDARD.size).toBe(44 - 4);
    for (const [character, elements] of STANDARD) {
      if (character === '*') continue;
      const { bars } = encodeCode39(character);
      const middle = bars.filter((bar) => bar.x >= 16 && bar.x < 32);
      const expected = elements.filter((_, i) => i % 2 === 0);
      expect(middle.map((bar) => bar.w), `bars of ${JSON.stringify(character)}`).toEqual(expected);
      expect(elementsOf(modules(encodeCode39(character)).slice(16, 31)), `elements of ${JSON.stringify(character)}`).toEqual(elements);
    }
  });
});
