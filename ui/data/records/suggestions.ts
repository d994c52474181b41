// Completions for the free-text fields of the visit forms, learnt from what the practice types:
// every word left in a field is counted under the field's key, and a word is offered from its
// third use, heaviest and then most recently used first.
import { execute, select } from '../store/db';
import { keptText } from '../tables/typedText';

export interface TextSuggestion {
  term: string;
  weight: number;
}

/** A term is offered from this weight on. */
export const SUGGESTION_MIN_WEIGHT = 3;
/** At most this many offers per field key. */
export const SUGGESTION_LIMIT = 50;

export async function getTextSuggestions(fieldKey: string): Promise<TextSuggestion[]> {
  return select<TextSuggestion>(
    `SELECT term, weight FROM text_suggestions
      WHERE field_key = $1 AND weight >= $2 ORDER BY weight DESC, last_used_at DESC LIMIT $3`,
    [fieldKey, SUGGESTION_MIN_WEIGHT, SUGGESTION_LIMIT],
  );
}

/** Counts one use of the term under the field key. A term equal to a stored one apart from the
 *  case of A to Z raises the stored row, which keeps its first spelling. */
export async function recordTermUsage(fieldKey: string, typed: string): Promise<void> {
  const term = keptText('text_suggestions', 'term', typed);
  await execute(
    'INSERT OR IGNORE INTO text_suggestions (field_key, term, weight, last_used_at) VALUES ($1, $2, 0, CURRENT_TIMESTAMP)',
    [fieldKey, term],
  );
  await execute(
    'UPDATE text_suggestions SET weight = weight + 1, last_used_at = CURRENT_TIMESTAMP WHERE field_key = $1 AND term = $2',
    [fieldKey, term],
  );
}

// Tab, line feed, vertical tab, form feed, carriage return, space, no-break space, U+1680,
// U+2000–U+200A, the line and paragraph separators, U+202F, U+205F, U+3000 and U+FEFF.
const WHITESPACE = /[\t\n\v\f\r \u00a0\u1680\u2000-\u200a\u2028\u2029\u202f\u205f\u3000\ufeff]+/u;
const EDGES = /^[^\p{L}\p{N}]+|[^\p{L}\p{N}]+$/gu;
const LETTER = /\p{L}/u;

/** The words of a field's text that are worth counting, in the order they first appear: runs
 *  between white space with their leading and trailing marks stripped, at least 3 UTF-16 units
 *  long and holding a letter, each spelling once. */
export function fieldTextTokens(text: string): string[] {
  const tokens = new Set<string>();
  for (const run of text.split(WHITESPACE)) {
    const token = run.replace(EDGES, '');
    if (token.length >= 3 && LETTER.test(token)) tokens.add(token);
  }
  return [...tokens];
}

/** Counts every word of the field's text once, one after the other; a failure stops the count
 *  there, and the words before it stay counted. */
export async function indexFieldText(fieldKey: string, text: string): Promise<void> {
  for (const token of fieldTextTokens(text)) await recordTermUsage(fieldKey, token);
}
