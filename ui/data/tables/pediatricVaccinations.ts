// The vaccine doses given to a patient.
import type { TableDefinition } from './column';
import { ID, STAMPS } from './sharedColumns';

export const pediatricVaccinationsTable = {
  name: 'pediatric_vaccinations',
  importer: 'childOfPatient',
  columns: [
    ID,
    { name: 'patient_id', type: 'INTEGER', notNull: true, foreignKey: 'patients', refersTo: { table: 'patients', parent: true } },
    { name: 'vaccine_key', type: 'TEXT', notNull: true },
    { name: 'dose_number', type: 'INTEGER', notNull: true },
    { name: 'administered_at', type: 'TEXT', notNull: true },
    { name: 'notes', type: 'TEXT', text: 'lines' },
    { name: 'deleted_at', type: 'TEXT' },
    ...STAMPS,
  ],
} as const satisfies TableDefinition;
