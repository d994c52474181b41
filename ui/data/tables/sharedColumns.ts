// Columns several tables share, each group written once: the row id, the two stamps, the four
// columns of the sync exchange and the head of a visit service's findings row.

export const ID = { name: 'id', type: 'INTEGER', primaryKey: true } as const;

/** The creation and last-change stamps, set by SQLite's clock unless a write names them. A peer's
 *  creation stamp is kept; its latest change replaces ours. */
export const STAMPS = [
  { name: 'created_at', type: 'DATETIME', default: 'CURRENT_TIMESTAMP', sync: 'taken' },
  { name: 'updated_at', type: 'DATETIME', default: 'CURRENT_TIMESTAMP', sync: 'replaced' },
] as const;

/** The stamps of tables that got them later, without defaults. */
export const ADDED_STAMPS = [
  { name: 'created_at', type: 'DATETIME', since: 'added', sync: 'taken' },
  { name: 'updated_at', type: 'DATETIME', since: 'added', sync: 'replaced' },
] as const;

/** The record's sync id, the device that made it, whether it changed since it was last handed
 *  over, and when that was. A row that arrives is never marked as changed here (the merge stores
 *  0); an imported row without the mark counts as handed over. */
export function syncColumns<const S extends 'created' | 'added'>(since: S) {
  return [
    { name: 'sync_id', type: 'TEXT', since, sync: 'taken' },
    { name: 'device_id', type: 'TEXT', since, sync: 'replaced' },
    { name: 'needs_sync', type: 'INTEGER', default: '1', since, fallback: 0 },
    { name: 'synced_at', type: 'TEXT', since, sync: 'replaced' },
  ] as const;
}

/** The visit service a findings row belongs to, its visit and its catalogue entry. */
export const DETAIL_HEAD = [
  ID,
  {
    name: 'session_service_id',
    type: 'INTEGER',
    notNull: true,
    foreignKey: 'session_services',
    refersTo: { table: 'session_services', parent: true },
  },
  { name: 'session_id', type: 'INTEGER', foreignKey: 'sessions', refersTo: { table: 'sessions' } },
  { name: 'service_id', type: 'INTEGER', refersTo: { table: 'services' } },
] as const;
