// What a text the practice keeps may hold. Control characters draw nothing, or draw differently
// in every place (a NUL ends the text for SQLite's LIKE and for the host's file names), and the
// direction overrides, embeddings and isolates reorder the characters drawn after them, so that
// "Arben ‮ahxoH" draws pixel for pixel as "Arben Hoxha". Neither belongs in what was typed, pasted
// or brought by a file. The one rule for every field, whichever way its text enters: as typed in a
// form, through the data store's writes, and from a backup or another copy of the database.
//
// - A one-line field (a name, a personal number, a phone, an address, a setting) keeps no control
//   character at all: a tab or a line break (LF, CR, CR LF, VT, FF, NEL) becomes one space, so
//   that the words it stood between stay apart; every other C0 control, DEL and every C1 control
//   is dropped.
// - A multi-line field (notes, medical history, allergies, the consultation's texts) keeps its
//   tabs and line breaks (LF, CR LF, and CR alone); VT, FF and NEL become a line feed; every other
//   control is dropped.
// - Both drop the direction controls U+202A–U+202E and U+2066–U+2069. The marks U+200E, U+200F
//   and U+061C stay: they only settle the direction of the neutral characters beside them.

// Matching control characters is what these patterns are for.
/* eslint-disable no-control-regex */
/** The controls a one-line text holds none of, and the direction controls. */
const NOT_IN_ONE_LINE = /[\u0000-\u001F\u007F-\u009F\u202A-\u202E\u2066-\u2069]/;
const ONE_LINE_BREAKS = /\r\n|[\t\n\v\f\r\u0085]/g;
const DROPPED = /[\u0000-\u0008\u000E-\u001F\u007F-\u0084\u0086-\u009F\u202A-\u202E\u2066-\u2069]/g;

/** The same for a multi-line text, which keeps tabs, LF and CR. */
const NOT_IN_MULTI_LINE = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F-\u009F\u202A-\u202E\u2066-\u2069]/;
const OTHER_LINE_BREAKS = /[\v\f\u0085]/g;
/* eslint-enable no-control-regex */

/** The text of a one-line field: see above. A text that holds nothing to clean is given back as
 *  it is, without a copy. */
export function oneLineText(text: string): string {
  if (!NOT_IN_ONE_LINE.test(text)) return text;
  return text.replace(ONE_LINE_BREAKS, ' ').replace(DROPPED, '');
}

/** The text of a multi-line field: see above. */
export function multiLineText(text: string): string {
  if (!NOT_IN_MULTI_LINE.test(text)) return text;
  return text.replace(OTHER_LINE_BREAKS, '\n').replace(DROPPED, '');
}

/** The kinds of text a field holds. */
export type TextKind = 'line' | 'lines';

export const CLEAN_TEXT: Readonly<Record<TextKind, (text: string) => string>> = {
  line: oneLineText,
  lines: multiLineText,
};

/** A value as a field of that kind keeps it: a text cleaned, anything else (null, a number) as
 *  it is. */
export function cleanValue<T>(kind: TextKind, value: T): T {
  return (typeof value === 'string' ? CLEAN_TEXT[kind](value) : value) as T;
}
