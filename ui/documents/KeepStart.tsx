// A blank placed before a block (a section, an encounter, a note under its heading) that moves
// the block, and what follows it, to the next page unless the block's first `ahead` points fit on
// this one: a heading is never left at the foot of a page without the first lines of its text.
// The renderer keeps an element with what follows it only when something stands before it in
// its box, and a block's heading is mostly the first thing in its own; the blank stands before
// the block itself, and takes no room.
import { View } from '@react-pdf/renderer';

export function KeepStart({ ahead }: { ahead: number }) {
  return <View minPresenceAhead={ahead} />;
}

/** The room the start of a text of lines `lineHeight` high takes at the foot of a page: three
 *  lines, and a point to spare for the renderer's rounding. The renderer breaks a text only where
 *  two lines or more stay on each side of the break, so a text of up to three lines moves to the
 *  next page whole, heading or no heading; with room for three, such a text fits, and a longer
 *  one keeps two lines or more here. */
export function textStart(lineHeight: number): number {
  return 3 * lineHeight + 1;
}
