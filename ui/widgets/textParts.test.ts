import { describe, expect, it } from 'vitest';
import { textParts } from './textParts';

describe('a long text in parts', () => {
  it.each<[string, string, number, string[]]>([
    ['a text shorter than a part', 'ab\ncd', 10, ['ab\ncd']],
    ['lines, cut after the last line break of each part', 'aaa\nbbb\nccc\nddd', 9, ['aaa\nbbb\n', 'ccc\nddd']],
    ['one long line, cut at the length', 'abcdefghij', 4, ['abcd', 'efgh', 'ij']],
    ['a pair of UTF-16 units at the cut, kept whole', 'abc😀def', 4, ['abc', '😀de', 'f']],
    ['the empty text', '', 4, ['']],
  ])('%s', (_name, text, size, parts) => {
    expect(textParts(text, size)).toEqual(parts);
  });

  it('gives back every character of a long text, in parts no longer than asked', () => {
    const text = 'Hipertension arteriale, kontroll çdo tre muaj.\n'.repeat(5_000) + 'x'.repeat(120_000);
    const parts = textParts(text);
    expect(parts.join('')).toBe(text);
    expect(Math.max(...parts.map((part) => part.length))).toBeLessThanOrEqual(50_000);
  });
});
