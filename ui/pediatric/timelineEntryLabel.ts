// The texts of a timeline marker's tooltip, which is also its accessible label.
import type { TimelineCluster } from './clusterTimelineEvents';
import type { TimelineEvent } from './buildTimelineEvents';

type Translate = (key: string, options?: Record<string, unknown>) => string;

/** What the entry is: the checkup text, or the vaccine name and its dose. */
export function timelineEntryLabel(event: TimelineEvent, t: Translate): string {
  if (event.kind === 'checkup') return t('pediatric.timeline.checkup');
  return `${event.vaccineName ?? ''} · ${t('pediatric.vaccinations.doseLabel', { count: event.doseNumber })}`;
}

/** The tooltip's lines: the age, then each entry with its date as held, or else its status. */
export function timelineTooltipLines(cluster: TimelineCluster, t: Translate): string[] {
  const title = cluster.ageMonths === 0 ? t('pediatric.timeline.birth') : t('pediatric.timeline.ageMonths', { count: cluster.ageMonths });
  return [
    title,
    ...cluster.entries.map((entry) => {
      const state =
        entry.dateIso !== undefined
          ? t('pediatric.timeline.on', { date: entry.dateIso })
          : t(`pediatric.vaccinations.status.${entry.status}`);
      return `${timelineEntryLabel(entry, t)} — ${state}`;
    }),
  ];
}
