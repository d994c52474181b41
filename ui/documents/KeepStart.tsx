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
