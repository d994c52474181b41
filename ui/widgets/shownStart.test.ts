import { describe, expect, it } from 'vitest';
import { TEXT_START_LENGTH } from '../typedText/textStart';
import { START_LINES, shownStart, shownStartOf } from './shownStart';

describe('the start of a long text', () => {
  it.each<[string, string, string, boolean]>([
    ['a short text', 'Hipertension.\nDiabet.', 'Hipertension.\nDiabet.', false],
    ['exactly the lines shown', 'a\n'.repeat(START_LINES - 1) + 'a', 'a\n'.repeat(START_LINES - 1) + 'a', false],
    ['a line more', 'a\n'.repeat(START_LINES) + 'b', 'a\n'.repeat(START_LINES - 1) + 'a', true],
    ['a line break at the very end after the lines shown', 'a\n'.repeat(START_LINES), 'a\n'.repeat(START_LINES - 1) + 'a', true],
    ['one long line', 'x'.repeat(TEXT_START_LENGTH + 5), 'x'.repeat(TEXT_START_LENGTH), true],
    ['a pair of UTF-16 units across the cut', 'x'.repeat(TEXT_START_LENGTH - 1) + '😀y', 'x'.repeat(TEXT_START_LENGTH - 1), true],
  ])('%s', (_name, text, shown, more) => {
    expect(shownStartOf(text)).toEqual({ text: shown, more });
  });

  it('goes on where the store read only the start', () => {
    expect(shownStart({ text: 'Penicilinë', more: true })).toEqual({ text: 'Penicilinë', more: true });
  });
});
