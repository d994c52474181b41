// The header of a consultation report: the clinic's mark (or the fallback title) with the
// patient's name 22 below it and what the report adds under the name, the contact block on the
// right and the report's title centred over both, the columns' top lines kept clear of it.
import { View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { i18n } from '../i18n';
import type { ClinicBranding } from './ClinicBranding';
import { ClinicMark } from './ClinicMark';
import { ContactBlock } from './ContactBlock';
import { DocText } from './DocText';
import { HeaderBand, ReportTitle, widthBesideTitle } from './DocumentBands';
import { PALETTE } from './palette';

export interface ReportHeaderProps {
  clinic: ClinicBranding;
  fallbackTitle: string;
  reportTitle: string;
  patientName: string;
  children?: ReactNode;
}

export function ReportHeader({ clinic, fallbackTitle, reportTitle, patientName, children }: ReportHeaderProps) {
  const besideTitle = widthBesideTitle(reportTitle);
  return (
    <HeaderBand
      ruleColor={PALETTE.border}
      left={
        <View>
          <ClinicMark clinic={clinic} fallback={fallbackTitle} maxWidth={besideTitle} />
          <DocText style={{ fontSize: 11, marginTop: 22 }}>{patientName}</DocText>
          {children}
        </View>
      }
      right={<ContactBlock clinic={clinic} label={i18n.t('encounter.pdf.contact')} form="report" maxWidth={besideTitle} />}
      overlay={<ReportTitle text={reportTitle} />}
    />
  );
}
