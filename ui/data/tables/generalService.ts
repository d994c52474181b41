// The notes of a simple visit service.
import type { TableDefinition } from './column';
import { DETAIL_HEAD, STAMPS } from './sharedColumns';

export const generalServiceTable = {
  name: 'general_service',
  importer: 'detail',
  columns: [...DETAIL_HEAD, { name: 'notes', type: 'TEXT', text: 'lines' }, ...STAMPS],
} as const satisfies TableDefinition;
