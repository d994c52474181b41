// A bordered section of a report: a title bar in spaced capitals over a rule, then its body.
import { View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { DocText } from './DocText';
import { BOLD } from './palette';

export function SectionBox({ title, color, breakBefore = false, children }: { title: string; color: string; breakBefore?: boolean; children: ReactNode }) {
  return (
    <View break={breakBefore} style={{ borderWidth: 1, borderColor: color, marginBottom: 14 }}>
      <View style={{ paddingVertical: 4, paddingHorizontal: 8, borderBottomWidth: 1, borderBottomColor: color }}>
        <DocText style={{ ...BOLD, fontSize: 9, textTransform: 'uppercase', letterSpacing: 0.8 }}>{title}</DocText>
      </View>
      <View style={{ paddingVertical: 6, paddingHorizontal: 8 }}>{children}</View>
    </View>
  );
}
