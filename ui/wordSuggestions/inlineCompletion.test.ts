// The text arithmetic of the inline completion: the word at the caret, the terms it matches, the
// ghost of the first one, the text and caret after taking it, and where the caret keys go.
import { describe, expect, it } from 'vitest';
import { acceptSuggestion } from './acceptSuggestion';
import { caretKeyTarget, type CaretKey } from './caretKeyTarget';
import { currentWord } from './currentWord';
import { MAX_SUGGESTIONS, matchingTerms } from './matchingTerms';

const DRUGS = ['Amoxicillin', 'Amoxicillin + Clavulanate', 'Ibuprofen', 'Paracetamol', '(sic)', 'Ibuprofen forte'];

/** The ghost of the first match and the text and caret once it is taken; caret shown as |. */
function complete(marked: string, terms: readonly string[]) {
  const caret = marked.indexOf('|');
  const text = marked.replace('|', '');
  const { start, word } = currentWord(text, caret);
  const matches = matchingTerms(terms, word);
  if (matches.length === 0) return { matches, ghost: '', accepted: null };
  const ghost = matches[0].slice(word.length);
  const next = acceptSuggestion(text, start, caret, ghost);
  return { matches, ghost, accepted: `${next.text.slice(0, next.caret)}|${next.text.slice(next.caret)}` };
}

describe('the current word', () => {
  it.each([
    ['', 0, 0, ''],
    ['amox', 4, 0, 'amox'],
    ['take amox', 9, 5, 'amox'],
    ['take amox', 7, 5, 'am'],
    ['take ', 5, 5, ''],
    ['line\nibu', 8, 5, 'ibu'],
    ['tab\tpara', 8, 4, 'para'],
    ['(sic', 4, 0, '(sic'],
    ['a,b;c', 5, 0, 'a,b;c'],
    ['amox tablets', 0, 0, ''],
  ])('in %j at %i starts at %i: %j', (text, caret, start, word) => {
    expect(currentWord(text, caret)).toEqual({ start, word });
  });
});

describe('matching and taking a completion', () => {
  it.each([
    ['at the end of the text', 'take amox|', ['Amoxicillin', 'Amoxicillin + Clavulanate'], 'icillin', 'take amoxicillin |'],
    ['with the typed case kept', 'AMOX|', ['Amoxicillin', 'Amoxicillin + Clavulanate'], 'icillin', 'AMOXicillin |'],
    ['inside a word: the part before the caret', 'ibu|xx', ['Ibuprofen', 'Ibuprofen forte'], 'profen', 'ibuprofen |xx'],
    ['before a space: a second space', 'para| 500', ['Paracetamol'], 'cetamol', 'paracetamol | 500'],
    ['on a later line', 'Rp.\nibu|', ['Ibuprofen', 'Ibuprofen forte'], 'profen', 'Rp.\nibuprofen |'],
    ['with punctuation belonging to the word', '(s|', ['(sic)'], 'ic)', '(sic) |'],
  ])('%s', (_name, marked, matches, ghost, accepted) => {
    expect(complete(marked, DRUGS)).toEqual({ matches, ghost, accepted });
  });

  it.each([
    ['a word typed out in full, case ignored', 'ibuprofen|', ['Ibuprofen forte']],
    ['the caret after a space', 'amox |', []],
    ['the caret at the start', '|amox', []],
    ['an opening parenthesis that no term has', '(amo|', []],
    ['a term only containing the word', 'cillin|', []],
  ])('offers nothing for %s beyond what matches', (_name, marked, matches) => {
    expect(complete(marked, DRUGS).matches).toEqual(matches);
  });

  it(`offers at most ${MAX_SUGGESTIONS} terms, in the list's order`, () => {
    const terms = ['Ab1', 'ab2', 'AB3', 'Ab4', 'Xab'];
    expect(matchingTerms(terms, 'ab')).toEqual(['Ab1', 'ab2', 'AB3']);
  });
});

describe('the caret keys while a completion shows', () => {
  const text = 'first line\nsecond';
  it.each<[CaretKey, number, number]>([
    ['ArrowLeft', 5, 4],
    ['ArrowLeft', 0, 0],
    ['ArrowRight', 5, 6],
    ['ArrowRight', text.length, text.length],
    ['Home', 14, 11],
    ['Home', 11, 11],
    ['Home', 4, 0],
    ['Home', 0, 0],
    ['End', 4, 10],
    ['End', 10, 10],
    ['End', 13, text.length],
  ])('%s from %i goes to %i', (key, from, to) => {
    expect(caretKeyTarget(key, text, from)).toBe(to);
  });

  it('Home at the very start of a text that begins with a line break stays at 0', () => {
    expect(caretKeyTarget('Home', '\nabc', 0)).toBe(0);
  });
});
