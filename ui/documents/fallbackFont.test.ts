// Which fonts a text is drawn with, and what of it is drawn.
import { describe, expect, it } from 'vitest';
import { drawnText } from './fallbackFont';

describe('a text as the documents draw it', () => {
  it.each([
    ['Latin-1 and Windows-1252 alone: the standard fonts', 'Nëna – “Çmimi” €', 'Nëna – “Çmimi” €', null],
    ['Greek and Cyrillic: DejaVu Sans behind Helvetica', 'Ana Διαβήτης Москва', 'Ana Διαβήτης Москва', [/^Helvetica$/, /^DejaVu Sans$/]],
    ['Han and kana: a slice of Noto Sans SC', 'Mei 漢方 ひら', 'Mei 漢方 ひら', [/^Helvetica$/, /^Noto Sans SC \d+$/]],
    ['Hangul: a slice of Noto Sans KR', '한', '한', [/^Helvetica$/, /^Noto Sans KR \d+$/]],
    ['a character no font has: the replacement mark', 'Aक', 'A\uFFFD', [/^Helvetica$/, /^DejaVu Sans$/]],
    ['a carriage return and a variation selector: left out', 'a\r\nb\u{E0100}', 'a\nb', [/^Helvetica$/]],
  ])('%s', (_, text, drawn, families) => {
    const result = drawnText(text);
    expect(result.text).toBe(drawn);
    if (families === null) expect(result.families).toBeNull();
    else {
      expect(result.families).toHaveLength(new Set(result.families).size);
      for (const [i, family] of families.entries()) expect(result.families?.[i]).toMatch(family);
    }
  });
});
