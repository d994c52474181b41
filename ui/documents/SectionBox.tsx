// A bordered section of a document: a title bar in spaced capitals over a rule, then its body.
// The section starts on the next page unless its title bar and the start of its body fit on this
// one (a section that starts a page of its own needs no such care). `title` null draws the part of a section that runs on past a page break, without its bar
// and its top edge, as the renderer itself draws it.
import { View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { DocText } from './DocText';
import { KeepStart } from './KeepStart';
import { BOLD } from './palette';

interface SectionBoxProps {
  title: string | null;
  color: string;
  /** The room the start of the body needs: its first heading, if any, and two lines. */
  start: number;
  breakBefore?: boolean;
  children: ReactNode;
}

/** The box's top edge, the title bar (9-point capitals padded 4 above and below, and its rule)
 *  and the body's top padding. */
const ABOVE_BODY = 1 + 19 + 6;

export function SectionBox({ title, color, start, breakBefore = false, children }: SectionBoxProps) {
  const runsOn = title === null;
  return (
    <>
      {!runsOn && !breakBefore && <KeepStart ahead={ABOVE_BODY + start} />}
      <View break={breakBefore} style={{ borderWidth: 1, borderColor: color, marginBottom: 14, ...(runsOn ? { borderTopWidth: 0 } : {}) }}>
        {!runsOn && (
          <View style={{ paddingVertical: 4, paddingHorizontal: 8, borderBottomWidth: 1, borderBottomColor: color }}>
            <DocText style={{ ...BOLD, fontSize: 9, textTransform: 'uppercase', letterSpacing: 0.8 }}>{title}</DocText>
          </View>
        )}
        <View style={{ paddingVertical: 6, paddingHorizontal: 8, ...(runsOn ? { paddingTop: 0 } : {}) }}>{children}</View>
      </View>
    </>
  );
}
