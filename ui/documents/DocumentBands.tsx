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

export function HeaderBand({ left, right, overlay, ruleColor, ruleWidth = 1 }: Rule & { left: ReactNode; right: ReactNode; overlay?: ReactNode }) {
  return (
    <View style={{ borderBottomWidth: ruleWidth, borderBottomColor: ruleColor, paddingBottom: 10, marginBottom: 18 }}>
      <View style={{ flexDirection: 'row', alignItems: 'flex-start' }}>
        <View style={{ flexGrow: 1, flexShrink: 1, flexBasis: 0 }}>{left}</View>
        <View style={{ flexShrink: 0 }}>{right}</View>
      </View>
      {overlay}
    </View>
  );
}

/** A title over the header band's top, centred across its full width, taking no room in it. */
export function ReportTitle({ text }: { text: string }) {
  return (
    <View style={{ position: 'absolute', top: 0, left: 0, right: 0 }}>
      <DocText style={{ ...BOLD, fontSize: 12, letterSpacing: 0.4, textAlign: 'center' }}>{text}</DocText>
    </View>
  );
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
