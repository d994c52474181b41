// The findings of a consultation: its four notes, prescriptions and recommendations, and the
// vital signs, each as the text typed.
import type { TableDefinition } from './column';
import { DETAIL_HEAD, STAMPS } from './sharedColumns';

export const generalConsultationServiceTable = {
  name: 'general_consultation_service',
  importer: 'detail',
  columns: [
    ...DETAIL_HEAD,
    { name: 'subjective', type: 'TEXT' },
    { name: 'objective', type: 'TEXT' },
    { name: 'assessment', type: 'TEXT' },
    { name: 'plan', type: 'TEXT' },
    { name: 'prescriptions', type: 'TEXT' },
    { name: 'recommendations', type: 'TEXT' },
    { name: 'bp', type: 'TEXT' },
    { name: 'heart_rate', type: 'TEXT' },
    { name: 'temperature', type: 'TEXT' },
    { name: 'spo2', type: 'TEXT' },
    { name: 'weight', type: 'TEXT' },
    { name: 'height', type: 'TEXT' },
    ...STAMPS,
  ],
} as const satisfies TableDefinition;

/** The consultation form's fields and the columns that hold them, shared by the findings records
 *  and the backup upgrades that move old form data into the columns. */
export const CONSULTATION_FIELDS = [
  ['subjective', 'subjective'],
  ['objective', 'objective'],
  ['assessment', 'assessment'],
  ['plan', 'plan'],
  ['prescriptions', 'prescriptions'],
  ['recommendations', 'recommendations'],
  ['bp', 'bp'],
  ['heartRate', 'heart_rate'],
  ['temperature', 'temperature'],
  ['spo2', 'spo2'],
  ['weight', 'weight'],
  ['height', 'height'],
] as const;
