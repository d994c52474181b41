// Where a paragraph may break, on syllables made up for each case: every character 5 points wide.
import { describe, expect, it } from 'vitest';
import { documentSyllables, type Syllable } from './wordBreaks';

const widthOf = (start: number, end: number) => (end - start) * 5;
const parts = (...list: Array<[string, string | null]>): Syllable[] => list.map(([string, hyphen]) => ({ string, hyphen }));
const broken = (syllables: Syllable[], widest: number) => documentSyllables(syllables, widest, widthOf).map((s) => [s.string, s.hyphen]);

describe('the breaks of a paragraph', () => {
  it.each([
    ['a word hyphenated by syllables is one piece', parts(['Dia', '-'], ['be', '-'], ['tes', '-']), 100, [['Diabetes', null]]],
    ['a word cut where its script changes is one piece', parts(['(', '-'], ['Москва', '-'], [')', '-']), 100, [['(Москва)', null]]],
    ['spaces stay breaks', parts(['Ana', '-'], [' ', null], ['Maria', '-']), 100, [['Ana', null], [' ', null], ['Maria', null]]],
    ['breaks between ideographs and after a dash of the text stay', parts(['漢', null], ['方', null], ['Ana-', null], ['Maria', '-']), 100, [['漢', null], ['方', null], ['Ana-', null], ['Maria', null]]],
    [
      'a word wider than the line breaks after its full stops, "@" and dashes',
      parts(['dr.ana@klinika-drita.al', '-']),
      40,
      [['dr.', null], ['ana@', null], ['klinika-', null], ['drita.', null], ['al', null]],
    ],
    ['a part still too wide breaks between its characters', parts(['AAAAAAAAAA.b', '-']), 20, [...'AAAAAAAAAA.'].map((c) => [c, null]).concat([['b', null]])],
  ])('%s', (_, syllables, widest, expected) => {
    expect(broken(syllables, widest)).toEqual(expected);
  });
});
