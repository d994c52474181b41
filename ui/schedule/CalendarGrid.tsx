// The time grid of the calendar: a fixed row of days above a scrolling body of 15-minute slots,
// the visits' chips in their slots and a red line at the present time. Clicks and keys are read
// from the body once, by the slot or chip they land on.
//
// By keyboard the slots are one grid and one stop of the Tab key: the arrow keys move between
// slots, and Enter or Space on a slot that has not begun books into it as a click does. Only the
// slot the keys are on is in the Tab order and carries a name (its day, time and what it holds),
// so that a step to another week changes no more of the cells than before. The chips stay
// buttons of their own, after the grid in the Tab order.
import { memo, useLayoutEffect, useMemo, useRef, useState, type FocusEvent, type KeyboardEvent, type CSSProperties, type MouseEvent } from 'react';
import type { Session } from '../data';
import type { HourBounds } from '../visitTimes/clinicHours';
import { pressesButton } from '../widgets/buttonKeys';
import classes from './ScheduleCalendar.module.css';
import type { SlotName } from './slotName';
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

/** A slot by its place: the day's column and the slot's row. */
interface Place {
  day: number;
  row: number;
}

/** Where each arrow key moves, in columns and rows; the grid's edges stop it. */
const ARROW_STEPS: Record<string, Place> = {
  ArrowUp: { day: 0, row: -1 },
  ArrowDown: { day: 0, row: 1 },
  ArrowLeft: { day: -1, row: 0 },
  ArrowRight: { day: 1, row: 0 },
};

/** Where a day's column begins and how wide it is, within the body's rows. */
const dayLeft = (index: number, count: number) => `calc(${GUTTER_PX}px + ${index} * (100% - ${GUTTER_PX}px) / ${count})`;
const dayWidth = (count: number) => `calc((100% - ${GUTTER_PX}px) / ${count})`;

const clamp = (value: number, count: number) => Math.min(Math.max(value, 0), Math.max(count - 1, 0));

export interface CalendarGridProps {
  days: Date[];
  sessions: Session[];
  hourBounds: HourBounds;
  /** The present moment, as the minute clock last read it. */
  now: number;
  scheduledLabel: string;
  /** The name a screen reader reads for a slot. */
  slotName: SlotName;
  /** The element that names the grid (the range shown). */
  labelledBy?: string;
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
  slotName,
  labelledBy,
  onEmptySlotClick,
  onSessionClick,
  onSlotGroupClick,
}: CalendarGridProps) {
  const { start: startHour, end: endHour } = hourBounds;
  const slots = useMemo(() => timeSlots(startHour, endHour), [startHour, endHour]);
  const body = useRef<HTMLDivElement>(null);
  // The slot the keys are on, once they or a click have chosen one; until then the first slot of
  // today that has not begun, or the first slot of the range when today is not shown.
  const [chosen, setChosen] = useState<Place | null>(null);
  const keysMoved = useRef(false);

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

  let active: Place;
  if (chosen) active = { day: clamp(chosen.day, days.length), row: clamp(chosen.row, slots.length) };
  else if (todayIndex >= 0) {
    const today = days[todayIndex];
    const free = slots.findIndex((slot) => !isSlotPast(today, slot.hour, slot.minute));
    active = { day: todayIndex, row: free < 0 ? slots.length - 1 : free };
  } else active = { day: 0, row: 0 };

  // A slot reached by an arrow key takes the focus once it is the Tab stop with its name.
  useLayoutEffect(() => {
    if (!keysMoved.current) return;
    keysMoved.current = false;
    const slot = slots[active.row];
    const date = dates[active.day];
    if (!slot || date === undefined) return;
    body.current?.querySelector<HTMLElement>(`[data-slot="${date}-${slot.label}"]`)?.focus();
  }, [active.day, active.row, slots, dates]);

  // The cells hold no chips: a step to another range changes only the cells' classes and
  // attributes, which needs no layout of the grid. Each day's chips are drawn in a layer of its
  // own over the day's column, whose layout is contained, so that changing them lays out only
  // that layer. Each row of slots is a box of its own, a grid in the header's columns, and a row
  // of the grid for a screen reader, headed by its hour where it shows one. (Rows drawn as no box,
  // the cells then items of one grid, made every step of the week some 30 ms slower in WebKit.)
  const rows = slots.map((slot, row) => {
    const hourClass = slot.minute === 0 ? ` ${classes.hour}` : '';
    return (
      <div key={slot.label} role="row" className={classes.slotRow}>
        <div role={slot.minute === 0 ? 'rowheader' : undefined} className={classes.label + hourClass}>
          {slot.minute === 0 ? slot.label : ''}
        </div>
        {days.map((day, index) => {
          const date = dates[index];
          const key = `${date}-${slot.label}`;
          const past = isSlotPast(day, slot.hour, slot.minute);
          const isActive = index === active.day && row === active.row;
          let className = classes.cell + hourClass;
          if (date === todayDate) className += ` ${classes.todayCell}`;
          if (past) className += ` ${classes.past}`;
          const name = isActive ? slotName(day, slot.label, past, bySlot.get(slotKey(date, slot.hour * 60 + slot.minute))?.length ?? 0) : undefined;
          // Cells are keyed by place, so that a step to another range rewrites the cells in place.
          return (
            <div
              key={index}
              role="gridcell"
              tabIndex={isActive ? 0 : -1}
              aria-label={name}
              className={className}
              data-slot={key}
              data-past={past}
              data-today={date === todayDate}
              data-testid={`slot-${key}`}
            />
          );
        })}
      </div>
    );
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
    return (
      <div key={index} className={classes.layer} style={{ left: dayLeft(index, days.length), width: dayWidth(days.length) }}>
        {chips}
      </div>
    );
  });

  /** The slot or chip of a key "YYYY-MM-DD-HH:MM", by its day, time and place. */
  const slotOf = (key: string) => {
    const index = dates.indexOf(key.slice(0, key.length - 6));
    if (index < 0) return null;
    const time = key.slice(-5);
    const [hour, minute] = time.split(':').map(Number);
    return { index, day: days[index], time, hour, minute, row: slots.findIndex((slot) => slot.label === time) };
  };

  const onClick = (event: MouseEvent<HTMLDivElement>) => {
    const target = event.target as HTMLElement;
    const chip = target.closest<HTMLElement>('[data-chip]');
    const key = chip?.dataset.chip ?? target.closest<HTMLElement>('[data-slot]')?.dataset.slot;
    const slot = key ? slotOf(key) : null;
    if (!slot) return;
    const { day, time, hour, minute } = slot;
    if (chip) {
      const visits = bySlot.get(slotKey(dates[slot.index], hour * 60 + minute)) ?? NO_VISITS;
      if (visits.length === 1) onSessionClick(visits[0], day, time);
      else if (visits.length > 1) onSlotGroupClick(visits, day, time);
      return;
    }
    if (!isSlotPast(day, hour, minute)) onEmptySlotClick(day, time);
  };

  // Keys on a slot (not on a chip, which is a button of its own): an arrow moves to the next slot
  // that way, Enter or Space books as a click on the slot does.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const key = (event.target as HTMLElement).dataset.slot;
    const slot = key ? slotOf(key) : null;
    if (!slot) return;
    const step = ARROW_STEPS[event.key];
    if (step) {
      event.preventDefault();
      const next = { day: clamp(slot.index + step.day, days.length), row: clamp(slot.row + step.row, slots.length) };
      if (next.day === slot.index && next.row === slot.row) return;
      keysMoved.current = true;
      setChosen(next);
      return;
    }
    if (pressesButton(event) && !isSlotPast(slot.day, slot.hour, slot.minute)) onEmptySlotClick(slot.day, slot.time);
  };

  // A slot that takes the focus (by a click, or the Tab key on the grid) is where the keys go on.
  const onFocus = (event: FocusEvent<HTMLDivElement>) => {
    const key = (event.target as HTMLElement).dataset.slot;
    const slot = key ? slotOf(key) : null;
    if (slot && (slot.index !== active.day || slot.row !== active.row)) setChosen({ day: slot.index, row: slot.row });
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
        <div className={classes.rows} style={{ '--calendar-columns': columns } as CSSProperties} onClick={onClick} onKeyDown={onKeyDown} onFocus={onFocus}>
          <div role="grid" aria-labelledby={labelledBy}>
            {rows}
          </div>
          {layers}
          {showNowLine && (
            <div
              className={classes.nowLine}
              data-testid="calendar-now-line"
              style={{
                top: (minutes / SLOT_MINUTES) * SLOT_HEIGHT_PX - 4,
                left: dayLeft(todayIndex, days.length),
                width: dayWidth(days.length),
              }}
            />
          )}
        </div>
      </div>
    </div>
  );
});
