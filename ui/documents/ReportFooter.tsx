// The footer of a consultation report: when it was saved, in local time, beside the head
// doctor's signature.
import { View } from '@react-pdf/renderer';
import { i18n } from '../i18n';
import type { ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { FooterBand } from './DocumentBands';
import { formatDocumentDateTime } from './documentDates';
import { PALETTE } from './palette';
import { SignatureBlock } from './SignatureBlock';

/** `savedAt` null or not a moment leaves the date out. */
export function ReportFooter({ clinic, savedAt }: { clinic: ClinicBranding; savedAt: Date | null }) {
  const saved = savedAt !== null && !Number.isNaN(savedAt.getTime()) ? formatDocumentDateTime(savedAt) : '';
  return (
    <FooterBand
      space={28}
      ruleColor={PALETTE.border}
      left={
        <View style={{ width: '50%' }}>
          {saved !== '' && <DocText style={{ fontSize: 8, color: PALETTE.muted, marginTop: 3 }}>{saved}</DocText>}
        </View>
      }
      right={<SignatureBlock clinic={clinic} label={i18n.t('encounter.pdf.headDoctor')} form="report" />}
    />
  );
}
