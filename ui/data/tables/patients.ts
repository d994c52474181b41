// The patient register. A patient's details come from its own writes and its events; the legacy
// guardian name is kept for older data, which the set-up turns into a guardian record.
import type { TableDefinition } from './column';
import { ID, STAMPS, syncColumns } from './sharedColumns';

export const patientsTable = {
  name: 'patients',
  importer: 'bySyncId',
  events: 'patient',
  sync: 'update',
  columns: [
    ID,
    { name: 'first_name', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    { name: 'last_name', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    { name: 'personal_number', type: 'TEXT', text: 'line', notNull: true, unique: true, sync: 'replaced' },
    { name: 'date_of_birth', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    { name: 'gender', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    { name: 'email', type: 'TEXT', text: 'line', sync: 'replaced' },
    { name: 'phone', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    { name: 'city', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    { name: 'blood_type', type: 'TEXT', text: 'line', sync: 'replaced' },
    { name: 'allergies', type: 'TEXT', text: 'lines', sync: 'replaced' },
    { name: 'medical_history', type: 'TEXT', text: 'lines', sync: 'replaced' },
    ...STAMPS,
    ...syncColumns('added'),
    // A deletion and the legacy guardian name stay this database's own in a merge.
    { name: 'deleted_at', type: 'TEXT', since: 'added' },
    { name: 'parent_name', type: 'TEXT', text: 'line', since: 'added' },
  ],
} as const satisfies TableDefinition;
