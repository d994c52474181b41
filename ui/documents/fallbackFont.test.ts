// Which font draws each piece of a text, and what of it is drawn.
import { describe, expect, it } from 'vitest';
import { drawnRuns } from './fallbackFont';

const HELVETICA = null;
const DEJAVU = /^DejaVu Sans$/;
const EMOJI = /^Noto Emoji \d+$/;

describe('a text as the documents draw it', () => {
  it.each([
    ['Latin-1 and Windows-1252 alone: the standard fonts', 'Nëna – “Çmimi” €', [['Nëna – “Çmimi” €', HELVETICA]]],
    ['Greek and Cyrillic: DejaVu Sans, the rest the standard fonts', 'Ana Διαβήτης Москва', [['Ana ', HELVETICA], ['Διαβήτης', DEJAVU], [' ', HELVETICA], ['Москва', DEJAVU]]],
    ['Han and kana: a slice of Noto Sans SC', 'Mei 漢', [['Mei ', HELVETICA], ['漢', /^Noto Sans SC \d+$/]]],
    ['Hangul: a slice of Noto Sans KR', '한', [['한', /^Noto Sans KR \d+$/]]],
    ['a character no font has: the replacement mark', 'Aक', [['A', HELVETICA], ['\uFFFD', DEJAVU]]],
    ['a carriage return and a variation selector: left out', 'a\r\nb\u{E0100}', [['a\nb', HELVETICA]]],
    ['decomposed letters: composed, the standard fonts', 'E\u0308 e\u0308 c\u0327', [['Ë ë ç', HELVETICA]]],
    ['a letter with a mark no composed letter has: one font for both', 'q\u0307', [['q\u0307', DEJAVU]]],
    ['a run of emoji: one run of the emoji font', '😀😀😀', [['😀😀😀', EMOJI]]],
    ['a skin tone and a joined sequence: each whole in the slice that holds it', '👍🏽👩‍⚕️', [['👍🏽', EMOJI], ['👩‍⚕️', EMOJI]]],
    ['a heart with the emoji selector: the emoji font; without it, DejaVu Sans', '❤️❤', [['❤️', EMOJI], ['❤', DEJAVU]]],
    ['digits and a keycap: the keycap alone is an emoji', '12 1️⃣', [['12 ', HELVETICA], ['1️⃣', EMOJI]]],
  ])('%s', (_, text, runs) => {
    const drawn = drawnRuns(text);
    expect(drawn.map((run) => run.text)).toEqual(runs.map(([piece]) => piece));
    for (const [i, [, family]] of runs.entries()) {
      if (family === HELVETICA) expect(drawn[i].family).toBeNull();
      else expect(drawn[i].family).toMatch(family as RegExp);
    }
  });
});
