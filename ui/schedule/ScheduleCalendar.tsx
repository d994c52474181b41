// Booked visits on a grid of 15-minute slots, a week from Monday or three days from yesterday,
// beside a list of upcoming visits. It owns only what is on screen: its owner loads the visits of
// the range it announces and decides what each click does.
import { ActionIcon, Badge, Button, Group, Text } from '@mantine/core';
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import type { Session } from '../data';
import type { HourBounds } from '../visitTimes/clinicHours';
import { ChevronLeftIcon, ChevronRightIcon } from '../widgets/icons';
import { PageHeader } from '../widgets/PageHeader';
import { CalendarGrid } from './CalendarGrid';
import classes from './ScheduleCalendar.module.css';
import type { SlotName } from './slotName';
import {
  DEFAULT_END_HOUR,
  DEFAULT_START_HOUR,
  consecutiveDays,
  rangeLabel,
  startOfThreeDayView,
  startOfWeek,
  toIsoDate,
} from '../visitTimes/timeSlots';
import { UpcomingSidebar } from './UpcomingSidebar';
import { useMinuteClock } from './useMinuteClock';
import { useNarrowAttribute } from './useNarrowAttribute';

export interface ScheduleCalendarLabels {
  title: string;
  subtitle: string;
  threeDayView: string;
  weekView: string;
  today: string;
  clickDayHint: string;
  scheduled: string;
  upcoming: string;
  noUpcoming: string;
  /** What a screen reader reads for a slot of the grid. */
  slotName: SlotName;
  /** The names of the arrows that step the week view and the three-day view. */
  previousWeek: string;
  nextWeek: string;
  previousDays: string;
  nextDays: string;
}

export interface ScheduleCalendarProps {
  sessions: Session[];
  upcoming: Session[];
  upcomingTotal: number;
  upcomingLoading: boolean;
  hourBounds: Partial<HourBounds>;
  labels: ScheduleCalendarLabels;
  /** A day of the first range shown (read once); today when absent. */
  initialDate?: Date;
  /** Announces a range to show. When it answers a promise (the owner's load of the range), the
   *  new days are drawn once that settles, in the same render as the visits the load set. */
  onRangeChange: (start: Date, days: number) => void | Promise<void>;
  onEmptySlotClick: (day: Date, time: string) => void;
  onSessionClick: (session: Session, day: Date, time: string) => void;
  onSlotGroupClick: (sessions: Session[], day: Date, time: string) => void;
  onUpcomingItemClick: (session: Session) => void;
  onLoadMoreUpcoming: () => void;
}

type View = 'week' | '3day';

/** The widest calendar that puts the upcoming list below the grid: 480 px of grid, its frame,
 *  the gap and the 240 px list no longer fit side by side. */
const NARROW_MAX_PX = 733;

type ArrowLabel = 'previousWeek' | 'nextWeek' | 'previousDays' | 'nextDays';

const VIEWS: Record<View, { days: number; startOf: (day: Date) => Date; previous: ArrowLabel; next: ArrowLabel }> = {
  week: { days: 7, startOf: startOfWeek, previous: 'previousWeek', next: 'nextWeek' },
  '3day': { days: 3, startOf: startOfThreeDayView, previous: 'previousDays', next: 'nextDays' },
};

function movedBy(start: Date, days: number): Date {
  return new Date(start.getFullYear(), start.getMonth(), start.getDate() + days);
}

export function ScheduleCalendar({
  sessions,
  upcoming,
  upcomingTotal,
  upcomingLoading,
  hourBounds,
  labels,
  initialDate,
  onRangeChange,
  onEmptySlotClick,
  onSessionClick,
  onSlotGroupClick,
  onUpcomingItemClick,
  onLoadMoreUpcoming,
}: ScheduleCalendarProps) {
  const now = useMinuteClock();
  const root = useRef<HTMLDivElement>(null);
  const rangeId = useId();
  useNarrowAttribute(root, NARROW_MAX_PX);
  const [view, setView] = useState<View>('week');
  // Each view keeps its own start; switching back shows a view where it was left.
  const [starts, setStarts] = useState<Record<View, Date>>(() => {
    const first = initialDate ?? new Date();
    return { week: startOfWeek(first), '3day': startOfThreeDayView(first) };
  });
  // The first range is announced once, at first display; the ref keeps a development double
  // mount from announcing it twice.
  const announced = useRef(false);
  useEffect(() => {
    if (announced.current) return;
    announced.current = true;
    onRangeChange(starts.week, VIEWS.week.days);
  }, []);

  // The range the grid draws: the one shown, once the owner's load of it has settled, so that the
  // grid is drawn once with the new days and their visits rather than once empty and again with
  // the visits. Of several steps in a row, only the last is drawn.
  const [drawn, setDrawn] = useState(() => ({ start: starts.week, days: VIEWS.week.days }));
  const lastStep = useRef(0);

  const start = starts[view];
  const dayCount = VIEWS[view].days;
  const days = useMemo(() => consecutiveDays(drawn.start, drawn.days), [drawn]);
  const bounds = useMemo(
    () => ({ start: hourBounds.start ?? DEFAULT_START_HOUR, end: hourBounds.end ?? DEFAULT_END_HOUR }),
    [hourBounds.start, hourBounds.end],
  );

  /** Shows a view at a start and announces it, even when neither changed. */
  // The load is asked for first; the range's label and buttons change at once, the grid after it.
  const show = (nextView: View, nextStart: Date) => {
    const step = ++lastStep.current;
    const range = { start: nextStart, days: VIEWS[nextView].days };
    const loaded = onRangeChange(range.start, range.days);
    setView(nextView);
    setStarts((current) => ({ ...current, [nextView]: nextStart }));
    const draw = () => {
      if (step === lastStep.current) setDrawn(range);
    };
    if (loaded) loaded.then(draw, draw);
    else draw();
  };
  const presentStart = VIEWS[view].startOf(new Date(now));
  const atPresent = toIsoDate(start) === toIsoDate(presentStart);

  return (
    <div className={classes.root} ref={root} data-testid="schedule-calendar">
      <div className={classes.layout}>
        <div className={classes.main}>
          {(labels.title || labels.subtitle) && <PageHeader title={labels.title} subtitle={labels.subtitle} />}
          <Group justify="space-between" wrap="nowrap" gap={8}>
            <Group gap={4} wrap="nowrap">
              <ActionIcon
                variant="subtle"
                aria-label={labels[VIEWS[view].previous]}
                onClick={() => show(view, movedBy(start, -dayCount))}
                data-testid="calendar-previous"
              >
                <ChevronLeftIcon size={18} />
              </ActionIcon>
              <Text id={rangeId} fw={600} size="sm" style={{ whiteSpace: 'nowrap' }} data-testid="calendar-range">
                {rangeLabel(start, dayCount)}
              </Text>
              <ActionIcon
                variant="subtle"
                aria-label={labels[VIEWS[view].next]}
                onClick={() => show(view, movedBy(start, dayCount))}
                data-testid="calendar-next"
              >
                <ChevronRightIcon size={18} />
              </ActionIcon>
              {!atPresent && (
                <Button size="compact-sm" variant="outline" ml={4} onClick={() => show(view, presentStart)} data-testid="calendar-today">
                  {labels.today}
                </Button>
              )}
            </Group>
            <Group gap={4} wrap="nowrap">
              {(['3day', 'week'] as const).map((id) => (
                <Button
                  key={id}
                  size="compact-sm"
                  variant={view === id ? 'filled' : 'default'}
                  onClick={() => show(id, starts[id])}
                  data-testid={`calendar-view-${id}`}
                >
                  {id === 'week' ? labels.weekView : labels.threeDayView}
                </Button>
              ))}
            </Group>
          </Group>
          <CalendarGrid
            days={days}
            sessions={sessions}
            hourBounds={bounds}
            now={now}
            scheduledLabel={labels.scheduled}
            slotName={labels.slotName}
            labelledBy={rangeId}
            onEmptySlotClick={onEmptySlotClick}
            onSessionClick={onSessionClick}
            onSlotGroupClick={onSlotGroupClick}
          />
          <div className={classes.footer}>
            <Text size="xs" c="dimmed" className={classes.hint}>
              {labels.clickDayHint}
            </Text>
            {upcomingTotal > 0 && (
              <Badge variant="filled" tt="none" style={{ flexShrink: 0 }} data-testid="calendar-total">
                {upcomingTotal} {labels.scheduled}
              </Badge>
            )}
          </div>
        </div>
        <UpcomingSidebar
          upcoming={upcoming}
          upcomingTotal={upcomingTotal}
          upcomingLoading={upcomingLoading}
          heading={labels.upcoming}
          emptyLabel={labels.noUpcoming}
          onItemClick={onUpcomingItemClick}
          onLoadMore={onLoadMoreUpcoming}
        />
      </div>
    </div>
  );
}
