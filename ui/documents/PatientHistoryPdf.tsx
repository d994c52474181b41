// The patient history: the clinic, the patient's particulars and the notes of every consultation
// in the order given, signed by the doctor. Monochrome, with fixed English labels (but
// "Terapia") and British dates whatever the interface language. A long history is drawn in
// slices, each its own document (renderPatientHistory.ts joins their pages): a slice past the
// first continues the clinical history section as it runs on from a page break.
import { Image, View, type DocumentProps } from '@react-pdf/renderer';
import { PdfDocument } from './PdfDocument';
import { Fragment } from 'react';
import type { ClinicalHistoryEntry, Guardian, Patient } from '../data';
import { contactParts, present, type ClinicBranding } from './ClinicBranding';
import { ClinicLogo } from './ClinicMark';
import { chosenGuardian } from './chosenGuardian';
import { DocText } from './DocText';
import { DocumentFrame } from './DocumentFrame';
import { FooterBand, HeaderBand } from './DocumentBands';
import { KeepStart, textStart } from './KeepStart';
import { formatHistoryDate } from './formatHistoryDate';
import { formatPrescriptionsText } from './formatPrescriptionsText';
import { BOLD, ITALIC } from './palette';
import { SectionBox } from './SectionBox';
import { usableImage } from './usableImage';

export interface PatientHistoryPdfProps {
  patient: Patient;
  encounters: readonly ClinicalHistoryEntry[];
  clinic?: ClinicBranding;
  guardians?: readonly Guardian[];
}

/** Encounters `from` to `to` (not included) of the whole list. A slice with `continued` is drawn
 *  as the clinical history section runs on past a page break (no title bar, no top edges), its
 *  first encounter `spacer` below the top margin, behind a blank of that height, or at the margin
 *  itself when `spacer` is null; the footer comes with the slice that holds the last encounter. */
export interface HistorySlice {
  from: number;
  to: number;
  continued?: { spacer: number | null };
}

/** The marks that tell the laid-out encounters of a slice apart (historyLayout.ts). */
export const ENCOUNTER_MARK = 'data-history-encounter';
export const SPACER_MARK = 'data-history-spacer';

const BLACK = '#000000';
const GREY = '#444444';
const LIGHT_GREY = '#cccccc';

export const HISTORY_SOAP_FIELDS = [
  { key: 'subjective', letter: 'S', label: 'Subjective' },
  { key: 'objective', letter: 'O', label: 'Objective' },
  { key: 'assessment', letter: 'V', label: 'Assessment' },
  { key: 'plan', letter: 'P', label: 'Plan' },
] as const;

const noteText = { fontSize: 9, color: BLACK, lineHeight: 1.5, marginLeft: 19 } as const;
/** The room the start of a block needs on its page: a field's or the therapy's heading (16) and
 *  the start of its text (9 points at a line height of 1.5), an encounter's date (17) and the
 *  start of its first field. */
const FIELD_START = 16 + textStart(9 * 1.5);
const ENCOUNTER_START = 17 + FIELD_START;

function Cell({ label, value, wide = false }: { label: string; value: string; wide?: boolean }) {
  return (
    <View style={{ width: wide ? '100%' : '48%', flexDirection: 'row', marginBottom: 3 }}>
      <DocText style={{ ...BOLD, fontSize: 9, width: 80 }}>{label}</DocText>
      <DocText style={{ fontSize: 9, flexGrow: 1, flexShrink: 1, flexBasis: 0 }}>{value}</DocText>
    </View>
  );
}

function genderText(gender: string): string {
  return gender === 'male' ? 'M' : gender === 'female' ? 'F' : gender;
}

function Encounter({ entry, index, last }: { entry: ClinicalHistoryEntry; index: number; last: boolean }) {
  const prescriptions = formatPrescriptionsText(entry.prescriptions);
  const mark = { [ENCOUNTER_MARK]: index };
  return (
    <View {...mark} style={last ? {} : { marginBottom: 12, paddingBottom: 10, borderBottomWidth: 1, borderBottomColor: LIGHT_GREY }}>
      <DocText style={{ ...BOLD, fontSize: 10, marginBottom: 6 }}>{formatHistoryDate(entry.createdAt)}</DocText>
      {HISTORY_SOAP_FIELDS.filter((field) => present(entry[field.key])).map((field) => (
        <Fragment key={field.key}>
          <KeepStart ahead={FIELD_START} />
          {/* Space below as padding, not margin: the renderer moves a box whose margin alone
              does not fit to the next page, which would leave the date above it alone. */}
          <View style={{ paddingBottom: 6 }}>
            <View wrap={false} style={{ flexDirection: 'row', alignItems: 'flex-start', marginBottom: 2 }}>
              <View
                style={{ width: 14, height: 14, borderWidth: 1, borderColor: BLACK, marginRight: 5, flexShrink: 0, alignItems: 'center', justifyContent: 'center' }}
              >
                <DocText style={{ ...BOLD, fontSize: 8 }}>{field.letter}</DocText>
              </View>
              <DocText style={{ ...BOLD, fontSize: 9 }}>{field.label}</DocText>
            </View>
            <DocText style={noteText}>{entry[field.key]!}</DocText>
          </View>
        </Fragment>
      ))}
      {prescriptions.trim() !== '' && (
        <>
          <KeepStart ahead={FIELD_START} />
          <DocText style={{ ...BOLD, fontSize: 8, color: GREY, textTransform: 'uppercase', letterSpacing: 0.4, marginTop: 4, marginBottom: 3 }}>
            Terapia
          </DocText>
          <DocText style={noteText}>{prescriptions}</DocText>
        </>
      )}
    </View>
  );
}

function HistoryHeader({ clinic, name, logo }: { clinic: ClinicBranding; name: string; logo: string | null }) {
  const contact = contactParts(clinic);
  return (
    <HeaderBand
      ruleColor={BLACK}
      ruleWidth={1.5}
      left={
        <>
          <DocText style={{ ...BOLD, fontSize: 14, marginBottom: 2 }}>
            {present(clinic.clinicName) ? clinic.clinicName : 'Patient History'}
          </DocText>
          {contact.length > 0 && <DocText style={{ fontSize: 8, color: GREY, lineHeight: 1.5 }}>{contact.join('  ·  ')}</DocText>}
          <DocText style={{ ...BOLD, fontSize: 11, marginBottom: 2 }}>{name}</DocText>
        </>
      }
      right={
        <View style={{ alignItems: 'flex-end', gap: 4 }}>
          {logo && <ClinicLogo src={logo} clinic={clinic} />}
          <DocText style={{ fontSize: 8, color: GREY, textAlign: 'right' }}>{`Printed ${formatHistoryDate(new Date())}`}</DocText>
        </View>
      }
    />
  );
}

function PatientSection({ patient, name, guardians }: { patient: Patient; name: string; guardians: readonly Guardian[] }) {
  const guardian = chosenGuardian(guardians);
  return (
    <SectionBox title="Patient Information" color={BLACK} start={28}>
      <View style={{ flexDirection: 'row', flexWrap: 'wrap', columnGap: 4, rowGap: 4 }}>
        <Cell label="Name" value={name} />
        <Cell label="ID / PN" value={patient.personalNumber ?? ''} />
        <Cell label="Date of Birth" value={patient.dateOfBirth ? formatHistoryDate(patient.dateOfBirth) : ''} />
        <Cell label="Gender" value={genderText(patient.gender ?? '')} />
        <Cell label="Phone" value={patient.phone ?? ''} />
        <Cell label="City" value={patient.city ?? ''} />
        {present(patient.bloodType) && <Cell label="Blood Type" value={patient.bloodType} />}
        {present(patient.email) && <Cell label="Email" value={patient.email} />}
        {guardian && <Cell label="Parent/Guardian" value={guardian.phone ? `${guardian.name}  ·  ${guardian.phone}` : guardian.name} />}
        {present(patient.allergies) && <Cell label="Allergies" value={patient.allergies} wide />}
      </View>
    </SectionBox>
  );
}

function DoctorFooter({ clinic, signature }: { clinic: ClinicBranding; signature: string | null }) {
  return (
    <FooterBand
      space={28}
      ruleColor={BLACK}
      left={
        <View style={{ flexGrow: 1, flexShrink: 1, flexBasis: 0 }}>
          {present(clinic.doctorTitle) && <DocText style={{ fontSize: 8, color: GREY, marginBottom: 2 }}>{clinic.doctorTitle}</DocText>}
          {present(clinic.doctorName) && <DocText style={{ ...BOLD, fontSize: 10 }}>{clinic.doctorName}</DocText>}
        </View>
      }
      right={signature && <Image src={signature} style={{ width: 56, height: 56, objectFit: 'contain' }} />}
    />
  );
}

/** The whole history, or one slice of it; `onRender` is the renderer's own, told of the layout. */
export function PatientHistoryPdf({
  patient,
  encounters,
  clinic = {},
  guardians = [],
  slice = { from: 0, to: encounters.length },
  onRender,
}: PatientHistoryPdfProps & { slice?: HistorySlice; onRender?: DocumentProps['onRender'] }) {
  const name = `${patient.firstName} ${patient.lastName}`;
  const signature = usableImage(clinic.signature, 'signature');
  const count = encounters.length;
  const doctor = present(clinic.doctorName) || present(clinic.doctorTitle) || signature !== null;
  const { from, to, continued } = slice;
  const spacer = { [SPACER_MARK]: true };
  return (
    <PdfDocument onRender={onRender}>
      <DocumentFrame color={BLACK} centered={clinic.pdfLayout === 'centered' && !continued}>
        {!continued && <HistoryHeader clinic={clinic} name={name} logo={usableImage(clinic.logo, 'clinic logo')} />}
        {!continued && <PatientSection patient={patient} name={name} guardians={guardians} />}
        <SectionBox title={continued ? null : `Clinical History  (${count} encounter${count === 1 ? '' : 's'})`} color={BLACK} start={ENCOUNTER_START}>
          {continued && continued.spacer !== null && <View {...spacer} style={{ height: continued.spacer }} />}
          {count === 0 ? (
            <DocText style={{ ...ITALIC, fontSize: 9, color: GREY }}>No encounters recorded.</DocText>
          ) : (
            encounters
              .slice(from, to)
              .map((entry, i) => (
                <Fragment key={entry.id}>
                  <KeepStart ahead={ENCOUNTER_START} />
                  <Encounter entry={entry} index={from + i} last={from + i === count - 1} />
                </Fragment>
              ))
          )}
        </SectionBox>
        {doctor && to === count && <DoctorFooter clinic={clinic} signature={signature} />}
      </DocumentFrame>
    </PdfDocument>
  );
}
