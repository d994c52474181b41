// The parts of a print page's file name taken from a visit: the patient's name made safe for a
// file name on every system, and the local day of the printed service's creation stamp.
import { localDateOf } from '../data';
import { stampDate } from './documentDates';

/** Each run of white space, and each character a Windows file name cannot hold (\ / : * ? " < >
 *  | and control characters), becomes "-". */
export function fileNamePart(name: string): string {
  // eslint-disable-next-line no-control-regex -- control characters are exactly what is replaced
  return name.replace(/\s+/gu, '-').replace(/[\\/:*?"<>|\u0000-\u001f]/g, '-');
}

/** The local calendar date (YYYY-MM-DD) of a creation stamp; throws when the stamp is no date,
 *  so that the print path leaves out its temporary file. */
export function fileDatePart(createdAt: string): string {
  const date = stampDate(createdAt);
  if (date === null) throw new Error(`not a date: ${createdAt}`);
  return localDateOf(date.getTime());
}
