// The values of a row that comes from outside (a backup file, another copy of the database) as
// bound parameters. Only the names of the column definitions ever reach a statement: a row's own
// member names are never spliced into SQL, so a member named like SQL in a crafted file is passed
// over like any unknown one.
import { cleanValue } from '../../typedText/cleanText';
import type { SqlValue } from '../common/sqlValue';
import type { Column } from './column';

/** A member's value as a bound parameter: text and numbers as they are, a switch as 1 or 0, other
 *  JSON values (lists, objects) as their JSON text; null for a missing member. A number that is
 *  not finite has no stored form: it fails here rather than being stored as something else
 *  (the backup's check refuses such a file before anything is written). */
export function toSqlValue(value: unknown): SqlValue {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string') return value;
  if (typeof value === 'number') {
    if (!Number.isFinite(value)) throw new RangeError(`the number ${value} cannot be stored`);
    return value;
  }
  if (typeof value === 'boolean') return value ? 1 : 0;
  return JSON.stringify(value);
}

/** The row's value for each column, the column's fallback where the member is absent or null; a
 *  typed text as its field keeps it, so that neither a backup nor another copy of the database
 *  brings in what a form would not keep. */
export function columnValues(row: Record<string, unknown>, columns: readonly Column[]): SqlValue[] {
  return columns.map(({ name, fallback, text }) => {
    const value = Object.prototype.hasOwnProperty.call(row, name) ? toSqlValue(row[name]) : null;
    if (value === null) return fallback ?? null;
    return text === undefined ? value : cleanValue(text, value);
  });
}

/** A row id or a reference to one: a positive whole number (also written as digits), else null. */
export function rowIdOf(value: unknown): number | null {
  const n = typeof value === 'number' ? value : typeof value === 'string' && /^\d+$/.test(value) ? Number(value) : NaN;
  return Number.isSafeInteger(n) && n > 0 ? n : null;
}
