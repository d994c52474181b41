// The findings of a consultation: its four notes, prescriptions and recommendations, and the
// vital signs, each as the text typed.
import type { TableDefinition } from './column';
import { DETAIL_HEAD, STAMPS } from './sharedColumns';

export const generalConsultationServiceTable = {
  name: 'general_consultation_service',
  importer: 'detail',
  columns: [
    ...DETAIL_HEAD,
    { name: 'subjective', type: 'TEXT', text: 'lines' },
    { name: 'objective', type: 'TEXT', text: 'lines' },
    { name: 'assessment', type: 'TEXT', text: 'lines' },
    { name: 'plan', type: 'TEXT', text: 'lines' },
    { name: 'prescriptions', type: 'TEXT', text: 'lines' },
    { name: 'recommendations', type: 'TEXT', text: 'lines' },
    { name: 'bp', type: 'TEXT', text: 'line' },
    { name: 'heart_rate', type: 'TEXT', text: 'line' },
    { name: 'temperature', type: 'TEXT', text: 'line' },
    { name: 'spo2', type: 'TEXT', text: 'line' },
    { name: 'weight', type: 'TEXT', text: 'line' },
    { name: 'height', type: 'TEXT', text: 'line' },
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
