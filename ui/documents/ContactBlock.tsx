// The clinic's contact details at the top right: a label over one line per part present. The
// invoice places them as the column's own items; the reports as one block 2 below the top.
import { View } from '@react-pdf/renderer';
import { contactParts, type ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { BOLD, PALETTE } from './palette';

/** `maxWidth` bounds the report form's lines, which wrap within it. */
export function ContactBlock({ clinic, label, form, maxWidth }: { clinic: ClinicBranding; label: string; form: 'invoice' | 'report'; maxWidth?: number }) {
  const parts = contactParts(clinic);
  if (parts.length === 0) return null;
  const lines = [
    <DocText
      key="label"
      style={{ ...BOLD, fontSize: 8, color: PALETTE.muted, textTransform: 'uppercase', letterSpacing: 0.4, textAlign: 'right', marginBottom: 1 }}
    >
      {label}
    </DocText>,
    ...parts.map((part, i) => (
      <DocText key={i} style={{ fontSize: 8, color: PALETTE.muted, textAlign: 'right', lineHeight: 1.4 }}>
        {part}
      </DocText>
    )),
  ];
  if (form === 'invoice') return <View style={{ alignItems: 'flex-end' }}>{lines}</View>;
  return (
    <View style={{ alignItems: 'flex-end', gap: 4 }}>
      <View style={{ alignItems: 'flex-end', marginTop: 2, maxWidth }}>{lines}</View>
    </View>
  );
}
