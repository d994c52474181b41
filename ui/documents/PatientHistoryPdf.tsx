// Stand-in until the patient-history document is built: a one-page A4 document naming the
// patient, so that the record's export can be shown working.
import { Document, Page, Text } from '@react-pdf/renderer';
import type { ClinicalHistoryEntry, Guardian, Patient } from '../data';
import type { ClinicBranding } from './ClinicBranding';

export interface PatientHistoryPdfProps {
  patient: Patient;
  encounters: readonly ClinicalHistoryEntry[];
  clinic: ClinicBranding;
  guardians: readonly Guardian[];
}

export function PatientHistoryPdf({ patient, clinic }: PatientHistoryPdfProps) {
  return (
    <Document title={`${patient.firstName} ${patient.lastName}`}>
      <Page size="A4" style={{ padding: 40 }}>
        <Text>{clinic.clinicName}</Text>
        <Text>{`${patient.firstName} ${patient.lastName}`}</Text>
      </Page>
    </Document>
  );
}
