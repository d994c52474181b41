// Local calendar dates and wall-clock times: what people pick and read (a booking's time, the day
// of a report, the date a vaccine was given) is in the computer's time zone, while stored
// instants are UTC (time.ts). Texts are only ever split into numbers here and handed to the
// Date constructor field by field, never parsed by `new Date(text)`, whose reading of a text
// without a zone differs between engines.
import { now } from './time';

const WALL_CLOCK = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?$/;

function pad(value: number, width = 2): string {
  return String(value).padStart(width, '0');
}

/** The local calendar date (YYYY-MM-DD) of an instant in milliseconds. */
export function localDateOf(ms: number): string {
  const d = new Date(ms);
  return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/** Today's local calendar date from the window's clock. */
export function todayLocalDate(): string {
  return localDateOf(now());
}

/** The local wall-clock text YYYY-MM-DDTHH:MM:SS of an instant. */
export function localDateTimeOf(ms: number): string {
  const d = new Date(ms);
  return `${localDateOf(ms)}T${pad(d.getHours())}:${pad(d.getMinutes())}:${pad(d.getSeconds())}`;
}

/** The instant a local wall-clock text (YYYY-MM-DD, optionally with THH:MM or THH:MM:SS) denotes,
 *  or null when the text is not of that form or names no real date or time. */
export function parseLocalDateTime(text: string | null | undefined): number | null {
  if (typeof text !== 'string') return null;
  const m = WALL_CLOCK.exec(text.trim());
  if (!m) return null;
  const [year, month, day, hour, minute, second] = m.slice(1).map((part) => (part === undefined ? 0 : Number(part)));
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59) return null;
  const d = new Date(year, month - 1, day, hour, minute, second, 0);
  if (d.getDate() !== day) return null; // 31 April and the like roll over into the next month
  return d.getTime();
}

/** The instants of the start of a local calendar date and of the start of the day after it, or
 *  null when the text is not a calendar date. */
export function localDayBounds(date: string): { start: number; end: number } | null {
  const start = typeof date === 'string' && date.length === 10 ? parseLocalDateTime(date) : null;
  if (start === null) return null;
  const d = new Date(start);
  return { start, end: new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1).getTime() };
}

/** Local midnight of a calendar date as an ISO 8601 UTC instant, as a backdated visit starts. */
export function localMidnightIso(date: string): string | null {
  const bounds = localDayBounds(date);
  return bounds === null ? null : new Date(bounds.start).toISOString();
}
