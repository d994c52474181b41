import type { PatientInput } from '../data';

/** The registration form's values: the twelve patient fields, each a text ("" when not given). */
export type PatientFormValues = { [K in keyof PatientInput]-?: string };

export const EMPTY_PATIENT_FORM: Readonly<PatientFormValues> = {
  firstName: '',
  lastName: '',
  personalNumber: '',
  dateOfBirth: '',
  gender: '',
  email: '',
  phone: '',
  city: '',
  bloodType: '',
  allergies: '',
  medicalHistory: '',
  parentName: '',
};

export const BLOOD_TYPES = ['A+', 'A-', 'B+', 'B-', 'AB+', 'AB-', 'O+', 'O-'] as const;

/** The patient's phone keeps digits, "+" and "-". */
export function patientPhoneText(text: string): string {
  return text.replace(/[^\d+-]/g, '');
}

export type RequiredField = 'firstName' | 'lastName' | 'personalNumber' | 'dateOfBirth' | 'gender' | 'phone' | 'city';

/** The fields a registration needs: the personal number, or in no-ID mode the phone instead. */
export function requiredFields(noId: boolean): RequiredField[] {
  return ['firstName', 'lastName', noId ? 'phone' : 'personalNumber', 'dateOfBirth', 'gender', 'city'];
}

export function missingFields(values: PatientFormValues, noId: boolean): Set<RequiredField> {
  return new Set(requiredFields(noId).filter((field) => values[field] === ''));
}
