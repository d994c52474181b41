// The practice's settings, one text per key. Neither the backup nor the sync exchange holds them.
import type { TableDefinition } from './column';

export const settingsTable = {
  name: 'settings',
  columns: [
    { name: 'key', type: 'TEXT', primaryKey: true },
    { name: 'value', type: 'TEXT', notNull: true },
  ],
} as const satisfies TableDefinition;
