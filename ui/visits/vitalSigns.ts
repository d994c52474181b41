// The six vital-sign entries of a consultation: each keeps only the characters of its set,
// wherever they stand. Vital signs stay texts, stored as typed; there is no range or length
// check. Albanian writes decimals with a comma, so in the decimal entries a comma becomes the
// point before the filter ("36,6" is 36.6, not 366).
import type { ConsultationValue } from '../formValues/consultationValue';
import { withDecimalPoint } from '../formValues/typedNumber';

export interface VitalSign {
  field: keyof ConsultationValue & ('bp' | 'heartRate' | 'temperature' | 'spo2' | 'weight' | 'height');
  labelKey: string;
  placeholderKey: string;
  unit: string;
  /** Every character that is not kept. */
  dropped: RegExp;
  decimal: boolean;
}

const NOT_DIGIT = /[^0-9]/g;
const NOT_DIGIT_OR_POINT = /[^0-9.]/g;

/** In display order: blood pressure, heart rate, temperature; SpO₂, weight, height. */
export const VITAL_SIGNS: readonly VitalSign[] = [
  { field: 'bp', labelKey: 'encounter.vitals.bp', placeholderKey: 'encounter.vitals.bpPlaceholder', unit: 'mmHg', dropped: /[^0-9/]/g, decimal: false },
  { field: 'heartRate', labelKey: 'encounter.vitals.heartRate', placeholderKey: 'encounter.vitals.heartRatePlaceholder', unit: 'bpm', dropped: NOT_DIGIT, decimal: false },
  { field: 'temperature', labelKey: 'encounter.vitals.temperature', placeholderKey: 'encounter.vitals.temperaturePlaceholder', unit: '°C', dropped: NOT_DIGIT_OR_POINT, decimal: true },
  { field: 'spo2', labelKey: 'encounter.vitals.spo2', placeholderKey: 'encounter.vitals.spo2Placeholder', unit: '%', dropped: NOT_DIGIT, decimal: false },
  { field: 'weight', labelKey: 'encounter.vitals.weight', placeholderKey: 'encounter.vitals.weightPlaceholder', unit: 'kg', dropped: NOT_DIGIT_OR_POINT, decimal: true },
  { field: 'height', labelKey: 'encounter.vitals.height', placeholderKey: 'encounter.vitals.heightPlaceholder', unit: 'cm', dropped: NOT_DIGIT_OR_POINT, decimal: true },
];

/** The entry's whole new text with every character outside its set removed. */
export function filterVitalSign(sign: VitalSign, text: string): string {
  return (sign.decimal ? withDecimalPoint(text) : text).replace(sign.dropped, '');
}
