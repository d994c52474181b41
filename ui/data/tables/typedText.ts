// The data store's writes keep of a typed text what its field keeps (typedText/cleanText.ts), by the
// kind its column's definition gives, so that a text written by any path (a form, an event folded
// into its row, a caller of the store) holds no control and no direction control a form would drop.
import { cleanValue, type TextKind } from '../../typedText/cleanText';
import { TABLES, type TableName } from './index';

const KINDS = new Map<string, ReadonlyMap<string, TextKind>>(
  TABLES.map((table) => [
    table.name,
    new Map(table.columns.flatMap((column) => (column.text === undefined ? [] : [[column.name, column.text] as const]))),
  ]),
);

/** The value as the column keeps it: a text cleaned, anything else (null, a number) as it is. A
 *  column whose definition names no kind of text is a fault of this program. */
export function keptText<V>(table: TableName, column: string, value: V): V {
  const kind = KINDS.get(table)?.get(column);
  if (kind === undefined) throw new Error(`The column "${column}" of "${table}" holds no typed text`);
  return cleanValue(kind, value);
}
