// The terms offered for the word being typed, in the order of the term list (heaviest first).

/** At most this many terms are offered for one word. */
export const MAX_SUGGESTIONS = 3;

/** The terms that begin with the word, case ignored, without a term equal to the word itself;
 *  an empty word has none. Punctuation is part of the word: "(amo" matches only terms that
 *  begin with "(amo". */
export function matchingTerms(terms: readonly string[], word: string): string[] {
  if (word === '') return [];
  const typed = word.toLowerCase();
  const matches: string[] = [];
  for (const term of terms) {
    const lower = term.toLowerCase();
    if (lower !== typed && lower.startsWith(typed)) {
      matches.push(term);
      if (matches.length === MAX_SUGGESTIONS) break;
    }
  }
  return matches;
}
