// The word being typed: the run of non-white-space characters that ends at the caret. What
// follows the caret plays no part, so a word is completed from the part already typed.

export interface CurrentWord {
  /** Index of the word's first character (the caret itself when the word is empty). */
  start: number;
  word: string;
}

const WHITE_SPACE = /\s/;

export function currentWord(text: string, caret: number): CurrentWord {
  let start = caret;
  while (start > 0 && !WHITE_SPACE.test(text[start - 1])) start -= 1;
  return { start, word: text.slice(start, caret) };
}
