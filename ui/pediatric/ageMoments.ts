// The two moments every age is measured between: the start of the birth date and the reference
// time. Stored times come in several text forms, and the webview reads some of them differently
// from what they mean, so no text is ever handed to `new Date`.
import { parseInstant, parseLocalDateTime } from '../data';

const BIRTH_DATE = /^\d{4}-\d{2}-\d{2}$/;
const ZONE = /(Z|[+-]\d{2}:?\d{2})$/i;

/** Local midnight at the start of the birth date (YYYY-MM-DD), or null when it is empty or no
 *  real calendar date. */
export function birthStart(dateOfBirth: string | null | undefined): number | null {
  const text = typeof dateOfBirth === 'string' ? dateOfBirth.trim() : '';
  return BIRTH_DATE.test(text) ? parseLocalDateTime(text) : null;
}

/**
 * The instant of a reference time: now when it is absent or empty; a Date as it is; a bare date
 * as the start of that local day; a date and time after "T" without a zone as local wall-clock
 * time (a booking); any other text, a zoned instant or the database's stamp
 * (YYYY-MM-DD HH:MM:SS), as UTC. Null when the text is none of these.
 */
export function referenceInstant(at?: string | Date | null): number | null {
  if (at instanceof Date) return Number.isNaN(at.getTime()) ? null : at.getTime();
  const text = typeof at === 'string' ? at.trim() : '';
  if (text === '') return Date.now();
  if (BIRTH_DATE.test(text)) return parseLocalDateTime(text);
  if (text.includes('T') && !ZONE.test(text)) return parseLocalDateTime(text.replace(/\.\d+$/, ''));
  return parseInstant(text);
}
