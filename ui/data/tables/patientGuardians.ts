// The guardians of a patient, in their order, one of them the primary.
import type { TableDefinition } from './column';
import { ID, STAMPS } from './sharedColumns';

export const patientGuardiansTable = {
  name: 'patient_guardians',
  importer: 'childOfPatient',
  columns: [
    ID,
    { name: 'patient_id', type: 'INTEGER', notNull: true, foreignKey: 'patients', refersTo: { table: 'patients', parent: true } },
    { name: 'name', type: 'TEXT', notNull: true, fallback: '' },
    { name: 'relationship', type: 'TEXT' },
    { name: 'phone', type: 'TEXT' },
    { name: 'email', type: 'TEXT' },
    { name: 'address', type: 'TEXT' },
    { name: 'notes', type: 'TEXT' },
    { name: 'is_primary', type: 'INTEGER', default: '0', fallback: 0 },
    { name: 'sort_order', type: 'INTEGER', default: '0', fallback: 0 },
    { name: 'deleted_at', type: 'TEXT' },
    ...STAMPS,
  ],
} as const satisfies TableDefinition;
