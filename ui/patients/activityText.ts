// The texts of one activity entry of the patient record.
import type { ActivityEntry } from '../data';
import { localDateTimeLabel } from '../visitTimes/visitInstants';

type Translate = (key: string, options: { name: string }) => string;

/** The name an entry's payload carries; an absent, empty or unreadable payload has none. */
function payloadName(payload: string | null): string {
  if (!payload) return '';
  try {
    const value: unknown = JSON.parse(payload);
    if (typeof value !== 'object' || value === null) return '';
    const name = (value as { name?: unknown }).name;
    return typeof name === 'string' || typeof name === 'number' ? String(name) : '';
  } catch {
    return '';
  }
}

/** The entry's text: the event type's translation (each dotted type is one name within
 *  `activities.eventType`) with the payload's name; an unknown type shows its key. */
export function activityLabel(t: Translate, entry: Pick<ActivityEntry, 'eventType' | 'payload'>): string {
  return t(`activities.eventType.${entry.eventType}`, { name: payloadName(entry.payload) });
}

/** When the entry occurred, in the webview's default locale; a time without a zone is UTC, as the
 *  database's stamps are. A text that is no instant is shown as stored. */
export function activityTime(occurredAt: string): string {
  return localDateTimeLabel(occurredAt) || occurredAt;
}
