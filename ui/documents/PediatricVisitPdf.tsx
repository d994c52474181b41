// The pediatric consultation report: the clinic's header with the child's name, age and
// guardian, the measurements, the clinical notes, the doses given and, on a page of their own,
// the growth charts; then the date and the doctor's signature. Labels are looked up in the
// interface language when the document is drawn; the page layout and barcode settings do not
// apply to it.
import { Image, View } from '@react-pdf/renderer';
import { PdfDocument } from './PdfDocument';
import { Fragment } from 'react';
import { i18n } from '../i18n';
import { present, type ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { DocumentFrame } from './DocumentFrame';
import { KeepStart, textStart } from './KeepStart';
import { BOLD, PALETTE } from './palette';
import type { PediatricVisitSnapshot } from './PediatricVisitSnapshot';
import { ReportFooter } from './ReportFooter';
import { ReportHeader } from './ReportHeader';
import { SectionBox } from './SectionBox';

type Field = keyof PediatricVisitSnapshot;

const MEASUREMENTS: ReadonlyArray<[Field, string, string]> = [
  ['weightKg', 'pediatric.measurements.weight', 'kg'],
  ['lengthCm', 'pediatric.measurements.length', 'cm'],
  ['headCircumferenceCm', 'pediatric.measurements.headCircumference', 'cm'],
  ['temperature', 'pediatric.measurements.temperature', '°C'],
];

const NOTES: ReadonlyArray<[Field, string]> = [
  ['feeding', 'pediatric.feeding.title'],
  ['milestones', 'pediatric.milestones.title'],
  ['notes', 'pediatric.notes.title'],
];

const muted = { fontSize: 9, color: PALETTE.muted } as const;
/** The room the start of a note needs on its page: its label (13) and the start of its text (10
 *  points at a line height of 1.5). */
const FIRST_LINES = textStart(10 * 1.5);
const NOTE_START = 13 + FIRST_LINES;

/** The fields among `fields` whose text is present, with that text. */
function presentTexts<T extends [Field, ...string[]]>(snapshot: PediatricVisitSnapshot, fields: readonly T[]): Array<[string, T]> {
  return fields.flatMap((row): Array<[string, T]> => {
    const value = snapshot[row[0]];
    return typeof value === 'string' && present(value) ? [[value, row]] : [];
  });
}

export function PediatricVisitPdf({ snapshot, clinic = {} }: { snapshot: PediatricVisitSnapshot; clinic?: ClinicBranding }) {
  const t = (key: string) => i18n.t(key);
  const measurements = presentTexts(snapshot, MEASUREMENTS);
  const notes = presentTexts(snapshot, NOTES);
  const charts = snapshot.chartImages ?? [];
  return (
    <PdfDocument>
      <DocumentFrame color={PALETTE.text}>
        <ReportHeader
          clinic={clinic}
          fallbackTitle={t('pediatric.chart.title')}
          reportTitle={t('pediatric.print.reportTitle')}
          patientName={snapshot.patientName}
        >
          <DocText style={{ ...muted, marginTop: 2 }}>{snapshot.ageLabel}</DocText>
          {present(snapshot.guardianLine) && <DocText style={{ ...muted, marginTop: 2 }}>{snapshot.guardianLine}</DocText>}
        </ReportHeader>

        {measurements.length > 0 && (
          <SectionBox title={t('pediatric.measurements.title')} color={PALETTE.border} start={16}>
            <View style={{ flexDirection: 'row', flexWrap: 'wrap', gap: 8 }}>
              {measurements.map(([value, [field, label, unit]]) => (
                <View key={field} style={{ flexDirection: 'row', alignItems: 'center', gap: 3 }}>
                  <DocText style={{ ...BOLD, fontSize: 8, color: PALETTE.muted, textTransform: 'uppercase', letterSpacing: 0.4 }}>{t(label)}</DocText>
                  <DocText style={{ fontSize: 10 }}>{`${value} ${unit}`}</DocText>
                </View>
              ))}
            </View>
          </SectionBox>
        )}

        {notes.length > 0 && (
          <SectionBox title={t('pediatric.print.clinicalNotes')} color={PALETTE.border} start={NOTE_START}>
            {notes.map(([value, [field, label]], i) => (
              <Fragment key={field}>
                {i > 0 && <KeepStart ahead={NOTE_START} />}
                <DocText style={{ ...BOLD, fontSize: 10, marginBottom: 2 }}>{t(label)}</DocText>
                <DocText style={{ fontSize: 10, color: PALETTE.text, lineHeight: 1.5 }}>{value}</DocText>
                {i < notes.length - 1 && <View style={{ marginVertical: 8, borderBottomWidth: 1, borderBottomColor: PALETTE.divider }} />}
              </Fragment>
            ))}
          </SectionBox>
        )}

        {snapshot.vaccinesGiven.length > 0 && (
          <SectionBox title={t('pediatric.vaccinesGiven.title')} color={PALETTE.border} start={FIRST_LINES}>
            {snapshot.vaccinesGiven.map((line, i) => (
              <View key={i} style={{ flexDirection: 'row', alignItems: 'center', gap: 6, marginBottom: 3 }}>
                <View style={{ width: 4, height: 4, borderRadius: 2, backgroundColor: PALETTE.text }} />
                <DocText style={{ fontSize: 10, lineHeight: 1.5 }}>{line}</DocText>
              </View>
            ))}
          </SectionBox>
        )}

        {charts.length > 0 && (
          <SectionBox title={t('pediatric.chart.title')} color={PALETTE.border} start={0} breakBefore>
            {charts.map((chart, i) => (
              <View key={i} wrap={false}>
                <DocText style={{ ...BOLD, fontSize: 9, marginBottom: 4 }}>{t(chart.titleKey)}</DocText>
                <Image src={chart.pngDataUrl} style={{ width: '100%', marginBottom: 10 }} />
              </View>
            ))}
          </SectionBox>
        )}

        <ReportFooter clinic={clinic} savedAt={snapshot.savedAt} />
      </DocumentFrame>
    </PdfDocument>
  );
}
