// The practice's vaccine schedule: each dose of each vaccine with the age it is due at, in the
// order the vaccines are shown.
import type { TableDefinition } from './column';
import { ID, STAMPS } from './sharedColumns';

export const pediatricVaccineScheduleTable = {
  name: 'pediatric_vaccine_schedule',
  importer: 'scheduleDose',
  columns: [
    ID,
    { name: 'vaccine_name', type: 'TEXT', text: 'line', notNull: true },
    { name: 'dose_number', type: 'INTEGER', notNull: true },
    { name: 'due_months', type: 'INTEGER', notNull: true },
    { name: 'sort_order', type: 'INTEGER', notNull: true, default: '0', fallback: 0 },
    { name: 'deleted_at', type: 'TEXT' },
    ...STAMPS,
  ],
} as const satisfies TableDefinition;
