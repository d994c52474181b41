// The header band (two columns over a rule) and the footer band (a rule over two ends) of the
// documents. Both follow the content; neither repeats on further pages.
import { View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { BOLD } from './palette';
import { DocText } from './DocText';

interface Rule {
  ruleColor: string;
  ruleWidth?: number;
}

/** The space between the header's columns, on the right column's side of the middle. */
const COLUMN_GAP = 12;

/** Two columns over a rule. The right one is as wide as its content up to half the band, the gap
 *  included, and wraps its lines within that; the left one takes the rest, so that the clinic's
 *  name keeps half the band or more however long the address beside it. */
export function HeaderBand({ left, right, overlay, ruleColor, ruleWidth = 1 }: Rule & { left: ReactNode; right: ReactNode; overlay?: ReactNode }) {
  return (
    <View style={{ borderBottomWidth: ruleWidth, borderBottomColor: ruleColor, paddingBottom: 10, marginBottom: 18 }}>
      <View style={{ flexDirection: 'row', alignItems: 'flex-start' }}>
        <View style={{ flexGrow: 1, flexShrink: 1, flexBasis: 0 }}>{left}</View>
        <View style={{ flexShrink: 0, maxWidth: '50%', paddingLeft: COLUMN_GAP }}>{right}</View>
      </View>
      {overlay}
    </View>
  );
}

const TITLE_SIZE = 12;
const TITLE_LETTER_SPACING = 0.4;
// The width of the page's content: A4 less the document frame's margins.
const CONTENT_WIDTH = 595.28 - 2 * 48;
// A letter of the title's bold face taken at its widest likely advance, in ems, so that the
// estimate of the title's width errs on the wide side whatever its letters.
const WIDE_LETTER_EM = 0.75;
const TITLE_GAP = 8;

/** A title over the header band's top, centred across its full width, taking no room in it. */
export function ReportTitle({ text }: { text: string }) {
  return (
    <View style={{ position: 'absolute', top: 0, left: 0, right: 0 }}>
      <DocText style={{ ...BOLD, fontSize: TITLE_SIZE, letterSpacing: TITLE_LETTER_SPACING, textAlign: 'center' }}>{text}</DocText>
    </View>
  );
}

/** The widest that the top lines of the header's columns may be and keep clear of the centred
 *  title `text` laid over them: a long clinic name or address then wraps instead of running under
 *  the title. */
export function widthBesideTitle(text: string): number {
  const title = [...text].length * (TITLE_SIZE * WIDE_LETTER_EM + TITLE_LETTER_SPACING);
  return Math.max(0, (CONTENT_WIDTH - title) / 2 - TITLE_GAP);
}

export function FooterBand({ left, right, space, ruleColor }: Rule & { left: ReactNode; right: ReactNode; space: number }) {
  return (
    <View
      wrap={false}
      style={{
        flexDirection: 'row',
        justifyContent: 'space-between',
        alignItems: 'flex-end',
        marginTop: space,
        borderTopWidth: 1,
        borderTopColor: ruleColor,
        paddingTop: 8,
      }}
    >
      {left ?? <View />}
      {right}
    </View>
  );
}
