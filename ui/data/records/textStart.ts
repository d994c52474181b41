// The start of a long text, as a screen that lists it among other things reads it: the whole of a
// text of many megabytes would be carried through the bridge and drawn before anything else shows.
// The statement reads the first characters only, with a flag telling whether the text goes on;
// the whole text is read when asked for.
import { TEXT_START_LENGTH, type TextStart } from '../../typedText/textStart';

export { TEXT_START_LENGTH, type TextStart };

/** The two columns of a text's start for the SQL expression given: `<name>` with its first
 *  characters and `<name>More` with 1 when it goes on. The lengths are compared in bytes, so that a
 *  text that holds a NUL (which substr stops at) counts as going on too. */
export function textStartColumns(expression: string, name: string): string {
  const start = `substr(${expression}, 1, ${TEXT_START_LENGTH})`;
  return `${start} AS ${name},
    length(CAST(${expression} AS BLOB)) > length(CAST(${start} AS BLOB)) AS ${name}More`;
}

/** The start as read by those two columns; null for a text that is null or empty. */
export function textStartOf(text: string | null, more: number | null): TextStart | null {
  if (text === null || (text === '' && !more)) return null;
  return { text, more: Boolean(more) };
}
