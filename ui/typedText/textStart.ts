// The start of a long text, where a screen lists it among other things: a medical history written
// over the years, or brought by a backup, can be many megabytes. The data store reads this much of
// it at first (data/records/textStart.ts), and the lists show at most this much.

/** How many characters of a long text are read, and shown, at first. */
export const TEXT_START_LENGTH = 1000;

/** The first characters of a text, and whether it goes on after them. */
export interface TextStart {
  text: string;
  more: boolean;
}
