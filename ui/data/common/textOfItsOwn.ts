// A text in a string of its own. A string taken from a row that came from the backup worker keeps
// far more memory alive than its own characters: with the sync id of each of a million patients
// kept until the import's end (the text each patient's record is known by), the settings window's
// process grew by about 640 MB when the strings were the rows' own and by about 300 MB when they
// were copies.
const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** The same characters in a string that shares nothing with `text`. A lone surrogate half becomes
 *  U+FFFD, as it does in every text the page sends to the host. */
export function textOfItsOwn(text: string): string {
  return decoder.decode(encoder.encode(text));
}
