// What the visit report prints about one consultation, gathered from the visit, the consultation
// item's form data and the patient's record.
import type { Patient } from '../data';
import { readConsultationValue } from '../formValues/readFormData';
import { readTypedNumber } from '../formValues/typedNumber';
import { stampDate } from './documentDates';

export interface VisitSnapshot {
  patientName: string;
  /** An empty text when the visit has none. */
  phone: string;
  /** None when the patient no longer exists. */
  fullLinkedPatient: Patient | null;
  subjective: string;
  objective: string;
  assessment: string;
  plan: string;
  prescriptions: string;
  recommendations?: string;
  /** The creation time of the consultation item; null when its stamp names no moment. */
  savedAt: Date | null;
  bp?: string;
  heartRate?: number;
  temperature?: number;
  spo2?: number;
  weight?: number;
  height?: number;
}

export interface VisitSnapshotSource {
  visit: { patientName: string; phone: string | null };
  item: { formData: string | null; createdAt: string };
  patient: Patient | null;
}

/** Form data that is missing or no JSON object leaves every note and vital sign empty. */
export function visitSnapshot({ visit, item, patient }: VisitSnapshotSource): VisitSnapshot {
  const value = readConsultationValue(item.formData);
  const snapshot: VisitSnapshot = {
    patientName: visit.patientName,
    phone: visit.phone ?? '',
    fullLinkedPatient: patient,
    subjective: value.subjective,
    objective: value.objective,
    assessment: value.assessment,
    plan: value.plan,
    prescriptions: value.prescriptions,
    savedAt: stampDate(item.createdAt),
  };
  if (value.recommendations !== '') snapshot.recommendations = value.recommendations;
  if (value.bp !== '') snapshot.bp = value.bp;
  for (const field of ['heartRate', 'temperature', 'spo2', 'weight', 'height'] as const) {
    const number = readTypedNumber(value[field]);
    if (number !== undefined) snapshot[field] = number;
  }
  return snapshot;
}
