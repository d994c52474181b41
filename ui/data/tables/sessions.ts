// Visits: booked, in progress, ended or cancelled. The status, the booking and the start and end
// are projected from the visit's events; a merge takes only the visit's own columns.
import type { TableDefinition } from './column';
import { ID, STAMPS, syncColumns } from './sharedColumns';

export const sessionsTable = {
  name: 'sessions',
  importer: 'bySyncId',
  events: 'session',
  sync: 'update',
  columns: [
    ID,
    { name: 'phone', type: 'TEXT', text: 'line', sync: 'replaced' },
    // A backup row without a status is a visit of an older file, which knew only visits that
    // took place.
    { name: 'status', type: 'TEXT', notNull: true, default: "'scheduled'", fallback: 'active' },
    { name: 'scheduled_at', type: 'TEXT' },
    { name: 'scheduled_service_id', type: 'INTEGER', refersTo: { table: 'services' } },
    { name: 'started_at', type: 'TEXT' },
    { name: 'ended_at', type: 'TEXT' },
    { name: 'assigned_user', type: 'TEXT', text: 'line', sync: 'replaced' },
    ...STAMPS,
    ...syncColumns('created'),
    { name: 'scheduled_duration_minutes', type: 'INTEGER', since: 'added' },
    { name: 'google_event_id', type: 'TEXT', since: 'added' },
    { name: 'patient_sync_id', type: 'TEXT', since: 'addedAfterVisitSubjects', sync: 'replaced' },
    {
      name: 'patient_id',
      type: 'INTEGER',
      since: 'addedAfterVisitSubjects',
      sync: 'replaced',
      refersTo: { table: 'patients', parent: true, syncIdIn: 'patient_sync_id' },
    },
  ],
} as const satisfies TableDefinition;
