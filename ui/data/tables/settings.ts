// The practice's settings, one text per key. Neither the backup nor the sync exchange holds them.
// Every value is one line: a name, an address, a number, a switch, an instant, an image's data
// address or a JSON text, none of which holds a control.
import type { TableDefinition } from './column';

export const settingsTable = {
  name: 'settings',
  columns: [
    { name: 'key', type: 'TEXT', primaryKey: true },
    { name: 'value', type: 'TEXT', text: 'line', notNull: true },
  ],
} as const satisfies TableDefinition;
