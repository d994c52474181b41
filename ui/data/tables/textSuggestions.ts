// The terms learned per form field, ranked by weight and last use. A term is one per field,
// letter case of A to Z aside.
import type { TableDefinition } from './column';
import { ID } from './sharedColumns';

export const textSuggestionsTable = {
  name: 'text_suggestions',
  importer: 'suggestion',
  constraints: ['UNIQUE(field_key, term)'],
  columns: [
    ID,
    { name: 'field_key', type: 'TEXT', notNull: true },
    { name: 'term', type: 'TEXT', text: 'line', notNull: true, collate: 'NOCASE' },
    { name: 'weight', type: 'INTEGER', notNull: true, default: '0', fallback: 0 },
    { name: 'last_used_at', type: 'DATETIME', default: 'CURRENT_TIMESTAMP' },
  ],
} as const satisfies TableDefinition;
