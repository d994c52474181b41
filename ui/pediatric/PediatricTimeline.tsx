// A child's well-child checkups and vaccine doses on one strip laid out by age, from birth to 18
// years, with a line at the present age. It reads and never writes.
import { Button, Group, Loader, Text } from '@mantine/core';
import { useEffect, useMemo, useRef } from 'react';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { ageInMonths } from './ageInMonths';
import { buildTimelineEvents } from './buildTimelineEvents';
import { clusterTimelineEvents } from './clusterTimelineEvents';
import { timelineLanes } from './timelineLanes';
import { TimelineMarker } from './TimelineMarker';
import { CalendarTodayIcon } from './timelineIcons';
import { MARKER_SIZE, ROW_TOP, STRIP_HEIGHT, timelineWidth, timelineX } from './timelineScale';
import { useTimelineData } from './useTimelineData';

export interface PediatricTimelineProps {
  patientId: number;
  dateOfBirth: string;
  sessions: readonly Session[];
}

const AXIS = '#e0e0e0';
const BRAND = '#0f6cbd';

export function PediatricTimeline({ patientId, dateOfBirth, sessions }: PediatricTimelineProps) {
  const { t } = useTranslation();
  const { vaccinations, schedule } = useTimelineData(patientId);
  const scroller = useRef<HTMLDivElement>(null);
  const loaded = vaccinations !== null && schedule !== null;
  const presentAge = ageInMonths(dateOfBirth);
  const presentX = timelineX(presentAge);

  const clusters = useMemo(
    () => (loaded ? clusterTimelineEvents(buildTimelineEvents(dateOfBirth, sessions, vaccinations, schedule)) : []),
    [loaded, dateOfBirth, sessions, vaccinations, schedule],
  );

  const lanes = useMemo(() => timelineLanes(clusters), [clusters]);

  const todayOffset = (box: HTMLElement) => Math.max(0, presentX - box.clientWidth / 2);
  const goToToday = () => scroller.current?.scrollTo({ left: todayOffset(scroller.current), behavior: 'smooth' });

  // Each completed load (also for another patient) centres the present age at once; other
  // redraws leave the scroll where the user put it.
  useEffect(() => {
    if (loaded && scroller.current) scroller.current.scrollLeft = todayOffset(scroller.current);
  }, [loaded, vaccinations, schedule]);

  if (!loaded) return <Loader size="xs" data-testid="pediatric-timeline-loading" />;

  const axis = (top: number) => <div style={{ position: 'absolute', left: 0, right: 0, top, height: 1, background: AXIS }} />;
  return (
    <div data-testid="pediatric-timeline-view">
      <Group justify="space-between" align="center" gap={12} mb={12} wrap="nowrap">
        {/* The disclaimer wraps; the button keeps its width beside it. */}
        <Text fz={12} c="#616161" miw={0}>
          {t('pediatric.timeline.disclaimer')}
        </Text>
        <Button
          size="xs"
          variant="outline"
          flex="none"
          leftSection={<CalendarTodayIcon size={14} />}
          onClick={goToToday}
          data-testid="timeline-go-to-today"
        >
          {t('pediatric.timeline.goToToday')}
        </Button>
      </Group>
      {/* Its scrollbar is drawn over the content: the room below the strip keeps the present-age
          label clear of it. It takes focus, so that the arrow keys scroll it too. */}
      <div
        ref={scroller}
        tabIndex={0}
        role="region"
        aria-label={t('pediatric.timeline.title')}
        style={{ overflowX: 'auto', paddingBottom: 12 }}
        data-testid="timeline-scroller"
      >
        <div style={{ position: 'relative', width: timelineWidth(presentAge), height: STRIP_HEIGHT }} data-testid="timeline-strip">
          {axis(ROW_TOP.checkup + MARKER_SIZE / 2)}
          {axis(ROW_TOP.vaccine + MARKER_SIZE / 2)}
          <div style={{ position: 'absolute', top: 0, bottom: 0, left: presentX - 0.5, width: 1, background: BRAND }} data-testid="timeline-today" />
          <Text
            fz={10}
            fw={600}
            c={BRAND}
            style={{ position: 'absolute', left: presentX + 4, bottom: 0, whiteSpace: 'nowrap', lineHeight: 1 }}
            data-testid="timeline-today-label"
          >
            {t('pediatric.timeline.today')}
          </Text>
          {clusters.map((cluster) => (
            <TimelineMarker key={cluster.key} cluster={cluster} x={timelineX(cluster.ageMonths)} lane={lanes.get(cluster.key) ?? 0} />
          ))}
        </div>
      </div>
    </div>
  );
}
