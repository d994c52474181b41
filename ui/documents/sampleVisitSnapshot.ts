// The consultation the settings window's preview draws: every section of the visit report
// filled, and a 13-digit personal number, so that the barcode shows when it is switched on.
import type { Patient } from '../data';
import type { VisitSnapshot } from './VisitSnapshot';

const NAME = { firstName: 'Elira', lastName: 'Dervishi' };
const PHONE = '+355 69 123 4567';

/** A new sample for each render, saved at the moment given (now by default). */
export function sampleVisitSnapshot(savedAt: Date = new Date()): VisitSnapshot {
  const patient: Patient = {
    id: 0,
    ...NAME,
    personalNumber: '4908152637481',
    dateOfBirth: '1988-04-12',
    gender: 'female',
    email: 'elira.dervishi@example.com',
    phone: PHONE,
    city: 'Durrës',
    bloodType: 'A+',
    allergies: 'Penicilinë',
    medicalHistory: 'Migrenë në familje',
    parentName: null,
    createdAt: '2024-01-10 09:00:00',
  };
  return {
    patientName: `${NAME.firstName} ${NAME.lastName}`,
    phone: PHONE,
    fullLinkedPatient: patient,
    subjective: 'Dhimbje koke prej tri ditësh, e shoqëruar me lodhje.',
    objective: 'TA 130/85 mmHg. Auskultimi pulmonar i pastër.',
    assessment: 'Cefale tensionale.',
    plan: 'Pushim, hidratim, kontroll pas një jave.',
    prescriptions: 'Paracetamol 500 mg — 1 tabletë 3x në ditë, pas ushqimit.',
    recommendations: 'Shmangni stresin dhe kafeinën.',
    savedAt,
    bp: '130/85',
    heartRate: 76,
    temperature: 36.7,
    spo2: 98,
    weight: 64,
    height: 172,
  };
}
