// The markers of the timeline: the events of one kind at one age drawn as one.
import type { TimelineEvent, TimelineKind } from './buildTimelineEvents';
import type { VaccinationStatus } from './vaccinationStatus';

export interface TimelineCluster {
  /** The kind, a hyphen and the age, such as "vaccine-2". */
  key: string;
  ageMonths: number;
  kind: TimelineKind;
  /** The most urgent status among the entries. */
  status: VaccinationStatus;
  entries: TimelineEvent[];
}

const URGENCY: readonly VaccinationStatus[] = ['overdue', 'due', 'upcoming', 'given'];

/** Clusters in the order first met, so sorted events give them by age, checkups first. */
export function clusterTimelineEvents(events: readonly TimelineEvent[]): TimelineCluster[] {
  const clusters = new Map<string, TimelineEvent[]>();
  for (const event of events) {
    const key = `${event.kind}-${event.ageMonths}`;
    const entries = clusters.get(key);
    if (entries) entries.push(event);
    else clusters.set(key, [event]);
  }
  return [...clusters].map(([key, entries]) => ({
    key,
    ageMonths: entries[0].ageMonths,
    kind: entries[0].kind,
    status: URGENCY.find((status) => entries.some((e) => e.status === status)) ?? 'given',
    entries,
  }));
}
