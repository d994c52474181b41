// The append-only log of events of patients, visits and visit services. An event is stored the
// first time it arrives and never changed afterwards.
import type { TableDefinition } from './column';
import { ID, STAMPS, syncColumns } from './sharedColumns';

export const activitiesTable = {
  name: 'activities',
  importer: 'event',
  sync: 'ignore',
  columns: [
    ID,
    { name: 'entity_type', type: 'TEXT', notNull: true, sync: 'taken' },
    { name: 'entity_sync_id', type: 'TEXT', notNull: true, sync: 'taken' },
    { name: 'event_type', type: 'TEXT', notNull: true, sync: 'taken' },
    /** ISO instant or database stamp, both UTC. */
    { name: 'occurred_at', type: 'TEXT', notNull: true, sync: 'taken' },
    { name: 'seq', type: 'INTEGER', notNull: true, default: '0', fallback: 0, sync: 'taken' },
    { name: 'payload', type: 'TEXT', json: true, sync: 'taken' },
    { name: 'actor_name', type: 'TEXT', text: 'line', sync: 'taken' },
    { name: 'actor_user_sync_id', type: 'TEXT', sync: 'taken' },
    ...STAMPS,
    ...syncColumns('created'),
  ],
} as const satisfies TableDefinition;
