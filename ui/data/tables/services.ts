// The practice's service catalogue: what a visit can book or add, with its price, length, icon,
// colour and the form its notes are captured with.
import type { TableDefinition } from './column';
import { ADDED_STAMPS, ID, syncColumns } from './sharedColumns';

export const servicesTable = {
  name: 'services',
  importer: 'bySyncId',
  sync: 'update',
  columns: [
    ID,
    { name: 'name', type: 'TEXT', text: 'line', notNull: true, sync: 'replaced' },
    {
      name: 'price',
      type: 'REAL',
      notNull: true,
      default: '0',
      addedToOlder: 'REAL DEFAULT 0',
      fallback: 0,
      sync: 'replaced',
    },
    ...ADDED_STAMPS,
    ...syncColumns('added'),
    { name: 'duration_minutes', type: 'INTEGER', notNull: true, default: '15', since: 'added', fallback: 15, sync: 'replaced' },
    {
      name: 'capture_kind',
      type: 'TEXT',
      notNull: true,
      default: "'simple'",
      since: 'added',
      fallback: 'simple',
      sync: 'replaced',
    },
    // A deletion here stays in a merge.
    { name: 'deleted_at', type: 'TEXT', since: 'added' },
    { name: 'icon', type: 'TEXT', notNull: true, default: "''", since: 'added', fallback: '', sync: 'replaced' },
    { name: 'color', type: 'TEXT', notNull: true, default: "'gray'", since: 'added', fallback: 'gray', sync: 'replaced' },
  ],
} as const satisfies TableDefinition;
