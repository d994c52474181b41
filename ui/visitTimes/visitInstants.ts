// The instants a visit carries (its start and end) as the computer's local time. They are stored
// in UTC, as ISO text with "Z" or as the database's stamp YYYY-MM-DD HH:MM:SS; the data store's
// own reader takes both, so no screen hands such a text to `new Date`, which would read a stamp
// as local time.
import { localDateOf, localDateTimeOf, parseInstant } from '../data';

/** Local HH:MM of a stored instant, or "" when the text is no instant. */
export function localTimeOfInstant(text: string | null | undefined): string {
  const ms = parseInstant(text);
  return ms === null ? '' : localDateTimeOf(ms).slice(11, 16);
}

/** Local calendar date YYYY-MM-DD of a stored instant, or "" when the text is no instant. */
export function localDateOfInstant(text: string | null | undefined): string {
  const ms = parseInstant(text);
  return ms === null ? '' : localDateOf(ms);
}

// What `toLocaleString()` writes, kept as one formatter: the webview builds a new one for every
// `toLocaleString()` call (about half a millisecond each), which a list of twenty rows feels.
let dateTimeFormat: Intl.DateTimeFormat | null = null;

/** A stored instant as the webview's default locale writes a local date and time, or "". */
export function localDateTimeLabel(text: string | null | undefined): string {
  const ms = parseInstant(text);
  if (ms === null) return '';
  dateTimeFormat ??= new Intl.DateTimeFormat(undefined, {
    year: 'numeric',
    month: 'numeric',
    day: 'numeric',
    hour: 'numeric',
    minute: 'numeric',
    second: 'numeric',
  });
  return dateTimeFormat.format(ms);
}
