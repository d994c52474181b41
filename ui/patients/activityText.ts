// The texts of one activity entry of the patient record.
import type { ActivityEntry } from '../data';
import { localDateTimeLabel } from '../visitTimes/visitInstants';

type Translate = (key: string, options: { name: string }) => string;

/** The entry's text: the event type's translation (each dotted type is one name within
 *  `activities.eventType`) with the name the entry carries; an unknown type shows its key. */
export function activityLabel(t: Translate, entry: Pick<ActivityEntry, 'eventType' | 'name'>): string {
  return t(`activities.eventType.${entry.eventType}`, { name: entry.name ?? '' });
}

/** When the entry occurred, in the webview's default locale; a time without a zone is UTC, as the
 *  database's stamps are. A text that is no instant is shown as stored. */
export function activityTime(occurredAt: string): string {
  return localDateTimeLabel(occurredAt) || occurredAt;
}
