// The window's clock and the two text forms of an instant the database holds.
//
// Instants are stored either in the ISO form the interface writes (2024-05-01T10:00:00.000Z) or
// in the database's own stamp form (2024-05-01 10:00:00, from CURRENT_TIMESTAMP). Both mean
// UTC. The webview reads a stamp handed to `new Date` as local time, so every reading of stored
// time goes through `parseInstant`, which never asks the local time zone.

type Clock = () => number;

const systemClock: Clock = () => Date.now();
let clock: Clock = systemClock;

/** Milliseconds since the UNIX epoch, from the window's clock. */
export function now(): number {
  return clock();
}

/** The current instant as ISO 8601 UTC with milliseconds and "Z". */
export function nowIso(): string {
  return toIsoInstant(now());
}

/** Replaces the clock (tests fix it); `null` goes back to the system clock. */
export function setClock(next: Clock | null): void {
  clock = next ?? systemClock;
}

export function toIsoInstant(ms: number): string {
  return new Date(ms).toISOString();
}

/** The database's stamp form (YYYY-MM-DD HH:MM:SS, UTC) of an instant; fractions are cut. */
export function toDatabaseStamp(ms: number): string {
  return new Date(ms).toISOString().slice(0, 19).replace('T', ' ');
}

// Date, then optionally a time after "T" or one blank, then optionally a zone. A text without a
// zone is UTC, as the database's stamps are.
const INSTANT =
  /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?(Z|[+-]\d{2}:?\d{2})?)?$/;

function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

/** The instant a stored time text denotes, in milliseconds since the epoch, or null when the
 *  text is neither form (nor a bare calendar date, read as UTC midnight). */
export function parseInstant(text: string | null | undefined): number | null {
  if (typeof text !== 'string') return null;
  const m = INSTANT.exec(text.trim());
  if (!m) return null;
  const [, y, mo, d, h = '0', mi = '0', s = '0', fraction = '', zone] = m;
  const year = Number(y);
  const month = Number(mo);
  const day = Number(d);
  const hour = Number(h);
  const minute = Number(mi);
  const second = Number(s);
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return null;
  if (hour > 23 || minute > 59 || second > 59) return null;
  const millis = fraction === '' ? 0 : Math.floor(Number(`0.${fraction}`) * 1000 + 1e-6);
  let offsetMinutes = 0;
  if (zone && zone !== 'Z') {
    const sign = zone.startsWith('-') ? -1 : 1;
    const digits = zone.slice(1).replace(':', '');
    const zoneHours = Number(digits.slice(0, 2));
    const zoneMinutes = Number(digits.slice(2));
    if (zoneHours > 23 || zoneMinutes > 59) return null;
    offsetMinutes = sign * (zoneHours * 60 + zoneMinutes);
  }
  // Date.UTC maps years 0–99 onto 1900–1999; setUTCFullYear keeps the year as written.
  const date = new Date(Date.UTC(2000, month - 1, day, hour, minute, second, millis));
  date.setUTCFullYear(year);
  return date.getTime() - offsetMinutes * 60_000;
}
