// The visit report: the clinic's mark with the patient's name (and number as a barcode when the
// clinic wants it), the patient's particulars, the vital signs, the four notes with the therapy
// under the plan, the recommendations, and a footer with the time of the consultation and the
// signature. Labels are looked up in the interface language when the document is drawn; the
// note labels and the date of birth are Albanian in every language.
import { View } from '@react-pdf/renderer';
import { PdfDocument } from './PdfDocument';
import { Fragment } from 'react';
import type { Patient } from '../data';
import { i18n } from '../i18n';
import { SOAP_FIELDS } from '../formValues/soapFields';
import { present, type ClinicBranding } from './ClinicBranding';
import { Code39Barcode } from './Code39Barcode';
import { DocText } from './DocText';
import { DocumentFrame } from './DocumentFrame';
import { KeepStart, textStart } from './KeepStart';
import { BOLD, PALETTE } from './palette';
import { ReportFooter } from './ReportFooter';
import { ReportHeader } from './ReportHeader';
import { SectionBox } from './SectionBox';
import type { VisitSnapshot } from './VisitSnapshot';

const DANGER = '#c50f1f';
const note = { fontSize: 10, color: PALETTE.text, lineHeight: 1.5, marginLeft: 19 } as const;
const t = (key: string) => i18n.t(key);

interface Cell {
  label: string;
  value: string;
  danger?: boolean;
}

function GridCell({ label, value, danger = false }: Cell) {
  return (
    <View style={{ width: '50%', flexDirection: 'row', marginBottom: 3 }}>
      <DocText style={{ ...BOLD, fontSize: 9, color: PALETTE.muted, width: 90 }}>{label}</DocText>
      <DocText style={{ fontSize: 10, flexGrow: 1, flexShrink: 1, flexBasis: 0, ...(danger ? { ...BOLD, color: DANGER } : {}) }}>{value}</DocText>
    </View>
  );
}

const orDash = (text: string | null | undefined) => (present(text) ? text : '-');

function genderText(gender: string | null | undefined): string {
  if (gender === 'male') return t('encounter.pdf.male');
  if (gender === 'female') return t('encounter.pdf.female');
  return orDash(gender);
}

/** The default numeric form of "sq-AL" (5.3.2024); a text that is no calendar date as stored. */
function birthDateText(dateOfBirth: string | null | undefined): string {
  if (!present(dateOfBirth)) return '-';
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(dateOfBirth);
  const date = m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : null;
  if (date === null || date.getMonth() !== Number(m![2]) - 1) return dateOfBirth;
  return new Intl.DateTimeFormat('sq-AL').format(date);
}

function patientRows(snapshot: VisitSnapshot, patient: Patient | null): Array<[Cell, Cell]> {
  const first: [Cell, Cell] = [
    { label: t('encounter.pdf.name'), value: snapshot.patientName },
    { label: t('encounter.pdf.phone'), value: snapshot.phone },
  ];
  if (patient === null) return [first];
  return [
    first,
    [
      { label: t('encounter.pdf.personalNumber'), value: orDash(patient.personalNumber) },
      { label: t('encounter.pdf.gender'), value: genderText(patient.gender) },
    ],
    [
      { label: t('encounter.pdf.dateOfBirth'), value: birthDateText(patient.dateOfBirth) },
      { label: t('encounter.pdf.city'), value: orDash(patient.city) },
    ],
    [
      { label: t('encounter.pdf.bloodType'), value: orDash(patient.bloodType) },
      { label: t('encounter.pdf.email'), value: orDash(patient.email) },
    ],
    [
      { label: t('encounter.pdf.allergies'), value: orDash(patient.allergies), danger: present(patient.allergies) },
      { label: t('encounter.pdf.medicalHistory'), value: orDash(patient.medicalHistory) },
    ],
  ];
}

/** The vital signs present, as label and printed value, in their order. A number of zero counts
 *  as not entered. */
function vitalItems(snapshot: VisitSnapshot): Array<{ label: string; value: string; symbol?: boolean }> {
  const items: Array<{ label: string; value: string; symbol?: boolean }> = [];
  if (present(snapshot.bp)) items.push({ label: t('encounter.vitals.bp'), value: `${snapshot.bp} mmHg` });
  const numbers = [
    ['heartRate', 'encounter.vitals.heartRate', ' bpm'],
    ['temperature', 'encounter.vitals.temperature', ' °C'],
    ['spo2', 'encounter.vitals.spo2', '%'],
    ['weight', 'encounter.vitals.weight', ' kg'],
    ['height', 'encounter.vitals.height', ' cm'],
  ] as const;
  for (const [field, key, unit] of numbers) {
    const value = snapshot[field];
    if (typeof value === 'number' && Number.isFinite(value) && value !== 0) {
      // "SpO₂" is a symbol: upper case would change it.
      items.push({ label: t(key), value: `${value}${unit}`, symbol: field === 'spo2' });
    }
  }
  return items;
}

const blank = (text: string) => text.trim() === '';

/** The room the start of a note needs on its page: its heading (16) and the start of its text (10
 *  points at a line height of 1.5); the therapy's heading, 6 below the note, with the start of its
 *  text; a note without text and its therapy's start. */
const FIRST_LINES = textStart(10 * 1.5);
const THERAPY_START = 6 + 11 + FIRST_LINES;
const noteStart = (text: string) => 16 + (text !== '' ? FIRST_LINES : THERAPY_START - 6);

function NoteItem({ letter, label, text, therapy, last }: { letter: string; label: string; text: string; therapy: string | null; last: boolean }) {
  return (
    <View style={{ paddingBottom: 8, ...(last ? {} : { borderBottomWidth: 1, borderBottomColor: PALETTE.divider, marginBottom: 8 }) }}>
      <View style={{ flexDirection: 'row', alignItems: 'center', marginBottom: 2 }}>
        <View style={{ width: 14, height: 14, borderWidth: 1, borderColor: PALETTE.border, alignItems: 'center', justifyContent: 'center' }}>
          <DocText style={{ ...BOLD, fontSize: 8 }}>{letter}</DocText>
        </View>
        <DocText style={{ ...BOLD, fontSize: 10, marginLeft: 5 }}>{label}</DocText>
      </View>
      {text !== '' && <DocText style={note}>{text}</DocText>}
      {therapy !== null && (
        <>
          {text !== '' && <KeepStart ahead={THERAPY_START} />}
          <View style={{ marginLeft: 19, marginTop: text !== '' ? 6 : 0 }}>
            <DocText style={{ ...BOLD, fontSize: 10 }}>{t('encounter.prescriptions.title')}</DocText>
            <DocText style={note}>{therapy}</DocText>
          </View>
        </>
      )}
    </View>
  );
}

function ClinicalNotes({ snapshot }: { snapshot: VisitSnapshot }) {
  const therapy = blank(snapshot.prescriptions) ? null : snapshot.prescriptions;
  // A note of white space only is still a note; the plan also carries the therapy.
  const listed = SOAP_FIELDS.filter((field) => snapshot[field.key] !== '' || (field.key === 'plan' && therapy !== null));
  if (listed.length === 0) return null;
  return (
    <SectionBox color={PALETTE.border} title={t('encounter.pdf.clinicalNotes')} start={noteStart(snapshot[listed[0].key])}>
      {listed.map((field, i) => (
        <Fragment key={field.key}>
          {i > 0 && <KeepStart ahead={noteStart(snapshot[field.key])} />}
          <NoteItem
            letter={field.letter}
            label={field.pdfLabel}
            text={snapshot[field.key]}
            therapy={field.key === 'plan' ? therapy : null}
            last={i === listed.length - 1}
          />
        </Fragment>
      ))}
    </SectionBox>
  );
}

export function VisitPdf({ snapshot, clinic = {} }: { snapshot: VisitSnapshot; clinic?: ClinicBranding }) {
  const patient = snapshot.fullLinkedPatient;
  const barcodeValue = clinic.showBarcode === true && patient !== null ? (patient.personalNumber ?? '').trim() : '';
  const vitals = vitalItems(snapshot);
  const vitalLabel = { ...BOLD, fontSize: 8, color: PALETTE.muted, letterSpacing: 0.4 } as const;
  return (
    <PdfDocument>
      <DocumentFrame color={PALETTE.text} centered={clinic.pdfLayout === 'centered'}>
        <ReportHeader
          clinic={clinic}
          fallbackTitle={t('encounter.pdf.visitSummary')}
          reportTitle={t('encounter.pdf.reportTitle')}
          patientName={snapshot.patientName}
        >
          {barcodeValue !== '' && <Code39Barcode value={barcodeValue} />}
        </ReportHeader>

        <SectionBox color={PALETTE.border} title={t('encounter.pdf.patient')} start={28}>
          {patientRows(snapshot, patient).map(([left, right], i) => (
            <View key={i} style={{ flexDirection: 'row' }}>
              <GridCell {...left} />
              <GridCell {...right} />
            </View>
          ))}
        </SectionBox>

        {vitals.length > 0 && (
          <SectionBox color={PALETTE.border} title={t('encounter.vitals.title')} start={16}>
            <View style={{ flexDirection: 'row', flexWrap: 'wrap', gap: 8 }}>
              {vitals.map((item) => (
                <View key={item.label} style={{ flexDirection: 'row', alignItems: 'center' }}>
                  <DocText style={item.symbol ? vitalLabel : { ...vitalLabel, textTransform: 'uppercase' }}>{item.label}</DocText>
                  <DocText style={{ fontSize: 10, marginLeft: 3 }}>{item.value}</DocText>
                </View>
              ))}
            </View>
          </SectionBox>
        )}

        <ClinicalNotes snapshot={snapshot} />

        {present(snapshot.recommendations) && (
          <SectionBox color={PALETTE.border} title={t('encounter.pdf.recommendations')} start={FIRST_LINES}>
            <DocText style={note}>{snapshot.recommendations}</DocText>
          </SectionBox>
        )}

        <ReportFooter clinic={clinic} savedAt={snapshot.savedAt} />
      </DocumentFrame>
    </PdfDocument>
  );
}
