// The findings of a pediatric visit: the measurements as typed, feeding, milestones, notes and
// the doses given.
import type { TableDefinition } from './column';
import { DETAIL_HEAD, STAMPS } from './sharedColumns';

export const pediatricConsultationServiceTable = {
  name: 'pediatric_consultation_service',
  importer: 'detail',
  columns: [
    ...DETAIL_HEAD,
    { name: 'weight_kg', type: 'TEXT', text: 'line' },
    { name: 'length_cm', type: 'TEXT', text: 'line' },
    { name: 'head_circumference_cm', type: 'TEXT', text: 'line' },
    { name: 'temperature', type: 'TEXT', text: 'line' },
    { name: 'feeding', type: 'TEXT', text: 'lines' },
    { name: 'milestones', type: 'TEXT', text: 'lines' },
    { name: 'notes', type: 'TEXT', text: 'lines' },
    /** JSON list of {vaccineName, doseNumber}. */
    { name: 'vaccines_given', type: 'TEXT', json: true },
    ...STAMPS,
  ],
} as const satisfies TableDefinition;

/** The pediatric form's text fields and the columns that hold them; the doses given are kept as
 *  JSON in `vaccines_given`. */
export const PEDIATRIC_TEXT_FIELDS = [
  ['weightKg', 'weight_kg'],
  ['lengthCm', 'length_cm'],
  ['headCircumferenceCm', 'head_circumference_cm'],
  ['temperature', 'temperature'],
  ['feeding', 'feeding'],
  ['milestones', 'milestones'],
  ['notes', 'notes'],
] as const;
