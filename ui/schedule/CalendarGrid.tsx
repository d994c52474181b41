// The time grid of the calendar: a fixed row of days above a scrolling body of 15-minute slots,
// the visits' chips in their slots and a red line at the present time. Clicks are read from the
// body once, by the slot or chip they land on.
import { memo, useLayoutEffect, useMemo, useRef, type MouseEvent } from 'react';
import type { Session } from '../data';
import type { HourBounds } from '../visitTimes/clinicHours';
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
} from '../visitTimes/timeSlots';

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

  // The cells hold no chips: a step to another range changes only the cells' classes and
  // attributes, which needs no layout of the grid. Each day's chips are drawn in a layer of its
  // own over the day's column, whose layout is contained, so that changing them lays out only
  // that layer.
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
        let className = classes.cell + hourClass;
        if (date === todayDate) className += ` ${classes.todayCell}`;
        if (past) className += ` ${classes.past}`;
        // Cells are keyed by place, so that a step to another range rewrites the cells in place.
        return (
          <div key={`${index}-${slot.label}`} className={className} data-slot={key} data-past={past} data-today={date === todayDate} data-testid={`slot-${key}`} />
        );
      }),
    ];
  });

  const layers = days.map((day, index) => {
    const date = dates[index];
    const chips = slots.flatMap((slot, row) => {
      const inSlot = bySlot.get(slotKey(date, slot.hour * 60 + slot.minute));
      if (!inSlot) return [];
      const key = `${date}-${slot.label}`;
      const past = isSlotPast(day, slot.hour, slot.minute);
      const single = inSlot.length === 1 ? inSlot[0] : null;
      const done = single ? single.status !== 'scheduled' || past : past;
      // The chip's box stands where its cell's inside is (below the cell's top border, right of
      // its left one), so that the chip keeps its margin within the cell; the box takes the
      // cell's hover shade while the pointer is on the chip.
      const shaded = !past && date !== todayDate;
      // A narrow column cuts the chip's text: its title holds the whole of it.
      const text = single ? single.patientName : `${inSlot.length} ${scheduledLabel}`;
      return [
        <div key={slot.label} className={shaded ? `${classes.chipBox} ${classes.shaded}` : classes.chipBox} style={{ top: row * SLOT_HEIGHT_PX + 1 }}>
          <button
            type="button"
            className={done ? `${classes.chip} ${classes.done}` : classes.chip}
            data-done={done}
            title={single ? `${single.patientName} · ${timeRange(single.scheduledAt ?? '', single.scheduledDurationMinutes ?? DEFAULT_VISIT_MINUTES)}` : text}
            data-chip={key}
            data-testid={`chip-${key}`}
          >
            {text}
          </button>
        </div>,
      ];
    });
    // An absolutely placed box takes its grid area only from the lines it names: both are named,
    // since an end left to itself would be the grid's right edge.
    return (
      <div key={index} className={classes.layer} style={{ gridColumn: `${index + 2} / ${index + 3}` }}>
        {chips}
      </div>
    );
  });

  const onClick = (event: MouseEvent<HTMLDivElement>) => {
    const target = event.target as HTMLElement;
    const chip = target.closest<HTMLElement>('[data-chip]');
    const key = chip?.dataset.chip ?? target.closest<HTMLElement>('[data-slot]')?.dataset.slot;
    if (!key) return;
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
          {layers}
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
