// The guardians of a patient, in their order, one of them the primary.
import type { TableDefinition } from './column';
import { ID, STAMPS } from './sharedColumns';

export const patientGuardiansTable = {
  name: 'patient_guardians',
  importer: 'childOfPatient',
  columns: [
    ID,
    { name: 'patient_id', type: 'INTEGER', notNull: true, foreignKey: 'patients', refersTo: { table: 'patients', parent: true } },
    { name: 'name', type: 'TEXT', text: 'line', notNull: true, fallback: '' },
    { name: 'relationship', type: 'TEXT', text: 'line' },
    { name: 'phone', type: 'TEXT', text: 'line' },
    { name: 'email', type: 'TEXT', text: 'line' },
    { name: 'address', type: 'TEXT', text: 'line' },
    { name: 'notes', type: 'TEXT', text: 'lines' },
    { name: 'is_primary', type: 'INTEGER', default: '0', fallback: 0 },
    { name: 'sort_order', type: 'INTEGER', default: '0', fallback: 0 },
    { name: 'deleted_at', type: 'TEXT' },
    ...STAMPS,
  ],
} as const satisfies TableDefinition;
