// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { multiLineText, oneLineText } from '../typedText/cleanText';
import { keepCleanText } from './keepCleanText';

function box(kind: 'text' | 'email' | 'textarea', value: string, caret?: number) {
  const element = kind === 'textarea' ? document.createElement('textarea') : Object.assign(document.createElement('input'), { type: kind });
  element.value = value;
  if (caret !== undefined) element.setSelectionRange(caret, caret);
  return element;
}

describe('a box keeping its clean text', () => {
  it.each([
    // typed or pasted, the caret after it, the text kept, the caret among the characters kept
    ['Ar\u0000ben', 3, 'Arben', 2],
    ['Arben \u202EahxoH', 7, 'Arben ahxoH', 6],
    ['\u2066\u2067Fier', 6, 'Fier', 4],
    ['Ar\tben', 3, 'Ar ben', 3],
    ['\u0085\u009BArben', 0, ' Arben', 0],
    ['Arben', 2, 'Arben', 2],
  ])('one line: %j with the caret at %i keeps %j with the caret at %i', (typed, caret, kept, keptCaret) => {
    const element = box('text', typed, caret);
    keepCleanText(element, oneLineText);
    expect([element.value, element.selectionStart, element.selectionEnd]).toEqual([kept, keptCaret, keptCaret]);
  });

  it('keeps line breaks and tabs in a text area, the caret following the characters dropped', () => {
    const element = box('textarea', 'Astmë\n\t\u0000Diabet\u202E\nfund', 9);
    keepCleanText(element, multiLineText);
    expect([element.value, element.selectionStart]).toEqual(['Astmë\n\tDiabet\nfund', 8]);
  });

  it('cleans an e-mail box, which has no caret to keep, and leaves a clean box untouched', () => {
    const email = box('email', 'a@b.al\u202C\u0000');
    keepCleanText(email, oneLineText);
    expect(email.value).toBe('a@b.al');

    const clean = box('text', 'Arben', 1);
    keepCleanText(clean, oneLineText);
    expect([clean.value, clean.selectionStart]).toEqual(['Arben', 1]);
  });
});
