// The time grid of the calendar: a fixed row of days above a scrolling body of 15-minute slots,
// the visits' chips in their slots and a red line at the present time. Clicks are read from the
// body once, by the slot or chip they land on.
import { memo, useLayoutEffect, useMemo, useRef, type MouseEvent } from 'react';
import type { Session } from '../data';
import type { HourBounds } from '../settings/clinic-hours';
import classes from './ScheduleCalendar.module.css';
import {
  DEFAULT_VISIT_MINUTES,
  SLOT_HEIGHT_PX,
  SLOT_MINUTES,
  isSlotPast,
  slotKey,
  timeRange,
  timeSlots,
  toIsoDate,
  visitsBySlot,
  weekdayShort,
} from './time-slots';

const GUTTER_PX = 52;
const SCROLL_LEAD_PX = 120;
const NO_VISITS: Session[] = [];

export interface CalendarGridProps {
  days: Date[];
  sessions: Session[];
  hourBounds: HourBounds;
  /** The present moment, as the minute clock last read it. */
  now: number;
  scheduledLabel: string;
  onEmptySlotClick: (day: Date, time: string) => void;
  onSessionClick: (session: Session, day: Date, time: string) => void;
  onSlotGroupClick: (sessions: Session[], day: Date, time: string) => void;
}

/** Minutes from the grid's first hour to the present moment. */
function minutesIntoGrid(now: number, startHour: number): number {
  const present = new Date(now);
  return (present.getHours() - startHour) * 60 + present.getMinutes();
}

export const CalendarGrid = memo(function CalendarGrid({
  days,
  sessions,
  hourBounds,
  now,
  scheduledLabel,
  onEmptySlotClick,
  onSessionClick,
  onSlotGroupClick,
}: CalendarGridProps) {
  const { start: startHour, end: endHour } = hourBounds;
  const slots = useMemo(() => timeSlots(startHour, endHour), [startHour, endHour]);
  const body = useRef<HTMLDivElement>(null);

  // At first display and whenever the hours change, the present time shows 120 px below the top.
  // Outside the hours (before opening, after closing) the grid opens at the opening hour instead
  // of at its end past the day's last slot.
  useLayoutEffect(() => {
    const minutes = minutesIntoGrid(Date.now(), startHour);
    const within = minutes >= 0 && minutes < (endHour - startHour) * 60;
    if (body.current) body.current.scrollTop = within ? Math.max(0, (minutes / SLOT_MINUTES) * SLOT_HEIGHT_PX - SCROLL_LEAD_PX) : 0;
  }, [startHour, endHour]);

  const dates = useMemo(() => days.map(toIsoDate), [days]);
  const bySlot = useMemo(() => visitsBySlot(sessions), [sessions]);

  const todayDate = toIsoDate(new Date(now));
  const todayIndex = dates.indexOf(todayDate);
  const minutes = minutesIntoGrid(now, startHour);
  const showNowLine = todayIndex >= 0 && minutes >= 0 && minutes < (endHour - startHour) * 60;
  const columns = `${GUTTER_PX}px repeat(${days.length}, 1fr)`;

  const rows = slots.flatMap((slot) => {
    const hourClass = slot.minute === 0 ? ` ${classes.hour}` : '';
    return [
      <div key={`l${slot.label}`} className={classes.label + hourClass}>
        {slot.minute === 0 ? slot.label : ''}
      </div>,
      ...days.map((day, index) => {
        const date = dates[index];
        const key = `${date}-${slot.label}`;
        const past = isSlotPast(day, slot.hour, slot.minute);
        const inSlot = bySlot.get(slotKey(date, slot.hour * 60 + slot.minute)) ?? NO_VISITS;
        let className = classes.cell + hourClass;
        if (date === todayDate) className += ` ${classes.todayCell}`;
        if (past) className += ` ${classes.past}`;
        // Cells are keyed by place, so that a step to another range rewrites the cells in place.
        return (
          <div key={`${index}-${slot.label}`} className={className} data-slot={key} data-past={past} data-today={date === todayDate} data-testid={`slot-${key}`}>
            {inSlot.length === 1 && (
              <button
                type="button"
                className={inSlot[0].status === 'scheduled' && !past ? classes.chip : `${classes.chip} ${classes.done}`}
                data-done={inSlot[0].status !== 'scheduled' || past}
                title={`${inSlot[0].patientName} · ${timeRange(inSlot[0].scheduledAt ?? '', inSlot[0].scheduledDurationMinutes ?? DEFAULT_VISIT_MINUTES)}`}
                data-chip={key}
                data-testid={`chip-${key}`}
              >
                {inSlot[0].patientName}
              </button>
            )}
            {inSlot.length > 1 && (
              <button
                type="button"
                className={past ? `${classes.chip} ${classes.done}` : classes.chip}
                data-done={past}
                data-chip={key}
                data-testid={`chip-${key}`}
              >
                {inSlot.length} {scheduledLabel}
              </button>
            )}
          </div>
        );
      }),
    ];
  });

  const onClick = (event: MouseEvent<HTMLDivElement>) => {
    const target = event.target as HTMLElement;
    const chip = target.closest<HTMLElement>('[data-chip]');
    const cell = target.closest<HTMLElement>('[data-slot]');
    if (!cell) return;
    const key = cell.dataset.slot!;
    const index = dates.indexOf(key.slice(0, key.length - 6));
    const time = key.slice(-5);
    if (index < 0) return;
    const day = days[index];
    const [hour, minute] = time.split(':').map(Number);
    if (chip) {
      const visits = bySlot.get(slotKey(dates[index], hour * 60 + minute)) ?? NO_VISITS;
      if (visits.length === 1) onSessionClick(visits[0], day, time);
      else if (visits.length > 1) onSlotGroupClick(visits, day, time);
      return;
    }
    if (!isSlotPast(day, hour, minute)) onEmptySlotClick(day, time);
  };

  return (
    <div className={classes.frame}>
      <div className={classes.header} style={{ gridTemplateColumns: columns }}>
        <div />
        {days.map((day, index) => (
          <div
            key={dates[index]}
            className={dates[index] === todayDate ? `${classes.day} ${classes.today}` : classes.day}
            data-today={dates[index] === todayDate}
            data-testid={`day-${dates[index]}`}
          >
            <div className={classes.weekday}>{weekdayShort(day)}</div>
            <div className={classes.date}>{day.getDate()}</div>
          </div>
        ))}
      </div>
      <div className={classes.body} ref={body} data-testid="calendar-body">
        <div className={classes.rows} style={{ gridTemplateColumns: columns }} onClick={onClick}>
          {rows}
          {showNowLine && (
            <div
              className={classes.nowLine}
              data-testid="calendar-now-line"
              style={{
                top: (minutes / SLOT_MINUTES) * SLOT_HEIGHT_PX - 4,
                left: `calc(${GUTTER_PX}px + ${todayIndex} * (100% - ${GUTTER_PX}px) / ${days.length})`,
                width: `calc((100% - ${GUTTER_PX}px) / ${days.length})`,
              }}
            />
          )}
        </div>
      </div>
    </div>
  );
});
