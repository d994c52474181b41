// The four parts of a consultation note in display order. The letters are the initials of the
// Albanian document labels, which the visit report prints whatever the interface language.
import type { ConsultationValue } from './consultationValue';

export interface SoapField {
  key: keyof ConsultationValue & ('subjective' | 'objective' | 'assessment' | 'plan');
  labelKey: string;
  placeholderKey: string;
  letter: string;
  pdfLabel: string;
}

export const SOAP_FIELDS: readonly SoapField[] = [
  {
    key: 'subjective',
    labelKey: 'encounter.consultation.subjective',
    placeholderKey: 'encounter.consultation.subjectivePlaceholder',
    letter: 'A',
    pdfLabel: 'Ankesa',
  },
  {
    key: 'objective',
    labelKey: 'encounter.consultation.objective',
    placeholderKey: 'encounter.consultation.objectivePlaceholder',
    letter: 'E',
    pdfLabel: 'Ekzaminimi',
  },
  {
    key: 'assessment',
    labelKey: 'encounter.consultation.assessment',
    placeholderKey: 'encounter.consultation.assessmentPlaceholder',
    letter: 'V',
    pdfLabel: 'Vlerësimi',
  },
  {
    key: 'plan',
    labelKey: 'encounter.consultation.plan',
    placeholderKey: 'encounter.consultation.planPlaceholder',
    letter: 'P',
    pdfLabel: 'Plani',
  },
];
