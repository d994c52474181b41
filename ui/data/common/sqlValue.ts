/** A value bound to a positional parameter $1, $2, … or read back from a column: text, a number
 *  or null. */
export type SqlValue = string | number | null;
