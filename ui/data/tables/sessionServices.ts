// The services of a visit. Its status, price and deletion are projected from its events; a merge
// replaces only its links, its look and its kind.
import type { TableDefinition } from './column';
import { ID, STAMPS, syncColumns } from './sharedColumns';

export const sessionServicesTable = {
  name: 'session_services',
  importer: 'bySyncId',
  events: 'session_service',
  sync: 'update',
  columns: [
    ID,
    {
      name: 'session_id',
      type: 'INTEGER',
      foreignKey: 'sessions',
      sync: 'replaced',
      refersTo: { table: 'sessions', parent: true, syncIdIn: 'session_sync_id' },
    },
    { name: 'session_sync_id', type: 'TEXT', sync: 'replaced' },
    { name: 'service_id', type: 'INTEGER', sync: 'replaced', refersTo: { table: 'services' } },
    { name: 'name', type: 'TEXT', text: 'line', notNull: true, fallback: '', sync: 'taken' },
    { name: 'price', type: 'REAL', default: '0', fallback: 0, sync: 'taken' },
    { name: 'kind', type: 'TEXT', notNull: true, default: "'simple'", fallback: 'simple', sync: 'replaced' },
    { name: 'notes', type: 'TEXT', text: 'lines', sync: 'taken' },
    // Older releases wrote the form's values here as an object.
    { name: 'form_data', type: 'TEXT', json: true, sync: 'taken' },
    {
      name: 'status',
      type: 'TEXT',
      notNull: true,
      default: "'final'",
      addedToOlder: true,
      fallback: 'final',
      sync: 'taken',
    },
    ...STAMPS,
    ...syncColumns('created'),
    { name: 'deleted_at', type: 'TEXT', since: 'added' },
    { name: 'icon', type: 'TEXT', since: 'added', sync: 'replaced' },
    { name: 'color', type: 'TEXT', since: 'added', sync: 'replaced' },
  ],
} as const satisfies TableDefinition;
