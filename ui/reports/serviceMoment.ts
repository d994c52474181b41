// The local day and hour of a service from its stored stamp. Stamps are UTC; the data store picks a
// period's services by the local day their stamp falls on, so the figures read them the same way.
import { localDateOf, parseInstant } from '../data';

const DATE_ONLY = /^\d{4}-\d{2}-\d{2}$/;

export interface ServiceMoment {
  /** Local day key, YYYY-MM-DD. */
  day: string;
  /** Local hour, 0 to 23. */
  hour: number;
}

/** A stamp without a time keeps its date at hour 0, as does a text that is no stamp at all (its
 *  first ten characters stand for the day). */
export function serviceMoment(createdAt: string): ServiceMoment {
  const text = typeof createdAt === 'string' ? createdAt.trim() : '';
  const ms = DATE_ONLY.test(text) ? null : parseInstant(text);
  if (ms === null) return { day: text.slice(0, 10), hour: 0 };
  return { day: localDateOf(ms), hour: new Date(ms).getHours() };
}
