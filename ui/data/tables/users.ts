// The practice's users. The set-up gives them sync ids; neither the backup nor the sync exchange
// holds them.
import type { TableDefinition } from './column';
import { ADDED_STAMPS, ID, syncColumns } from './sharedColumns';

export const usersTable = {
  name: 'users',
  columns: [
    ID,
    { name: 'name', type: 'TEXT', text: 'line', notNull: true },
    { name: 'role', type: 'TEXT', notNull: true, default: "'doctor'" },
    { name: 'color', type: 'TEXT', notNull: true, default: "''", addedToOlder: true },
    ...ADDED_STAMPS,
    ...syncColumns('added'),
    { name: 'deleted_at', type: 'TEXT', since: 'added' },
  ],
} as const satisfies TableDefinition;
