// Dates, times and 15-minute slots of the schedule, all in the computer's local time zone. A
// booking's time is local wall-clock text (YYYY-MM-DDTHH:MM) and is read and written here as it
// stands: nothing converts to or from UTC. Day values are Dates; arithmetic works on copies.
import type { Session } from '../data';

export const DEFAULT_START_HOUR = 7;
export const DEFAULT_END_HOUR = 20;
export const SLOT_MINUTES = 15;
export const SLOT_HEIGHT_PX = 28;
/** Minutes assumed for a visit booked without a length. */
export const DEFAULT_VISIT_MINUTES = 15;

const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];

export interface TimeSlot {
  hour: number;
  minute: number;
  /** HH:MM */
  label: string;
}

const pad2 = (value: number) => String(value).padStart(2, '0');

/** The text with its first blank turned into "T", so that the database's stamp form
 *  (YYYY-MM-DD HH:MM:SS) reads like a booking's time. */
function withT(text: string): string {
  return text.replace(' ', 'T');
}

export function weekdayShort(day: Date): string {
  return WEEKDAYS[day.getDay()];
}

function monthShort(day: Date): string {
  return MONTHS[day.getMonth()];
}

export function toIsoDate(day: Date): string {
  return `${day.getFullYear()}-${pad2(day.getMonth() + 1)}-${pad2(day.getDate())}`;
}

/** The time HH:MM that many minutes later; there is no wrap at midnight (23:30 + 45 = 24:15). */
export function addMinutes(time: string, minutes: number): string {
  const [hours = 0, mins = 0] = time.split(':').map((part) => Number(part) || 0);
  const total = hours * 60 + mins + minutes;
  return `${pad2(Math.floor(total / 60))}:${pad2(total % 60)}`;
}

/** "HH:MM" of a booked time text, or "" when it has no time part. */
export function timeOf(dateTime: string): string {
  const text = withT(dateTime);
  const t = text.indexOf('T');
  return t < 0 ? '' : text.slice(t + 1, t + 6);
}

/** Start and end of a booking, "09:30 – 10:00"; a text without a time comes back unchanged. */
export function timeRange(dateTime: string, durationMinutes = DEFAULT_VISIT_MINUTES): string {
  const text = withT(dateTime);
  const t = text.indexOf('T');
  if (t < 0) return dateTime;
  const start = text.slice(t + 1, t + 6);
  return `${start} – ${addMinutes(start, durationMinutes)}`;
}

/** "Mar 5, 2026" of a date or booked time text. */
export function formatDate(dateOrDateTime: string): string {
  const [year, month = 1, day = 1] = withT(dateOrDateTime)
    .split('T')[0]
    .split('-')
    .map((part) => parseInt(part, 10));
  return `${MONTHS[month - 1] ?? ''} ${day}, ${year}`;
}

/** Whether the wall clock shows that time on that day: not in the hour it skips when the clocks
 *  go forward. */
function occursOn(day: Date, hour: number, minute: number): boolean {
  const moment = new Date(day.getFullYear(), day.getMonth(), day.getDate(), hour, minute);
  return moment.getHours() === hour && moment.getMinutes() === minute;
}

/** True once the slot has begun on the wall clock: at 10:05 the slot 10:00 is past. A booking's
 *  time is wall-clock text, and the upcoming lists compare it with the clock's reading too, so all
 *  tell the same also in the hour that repeats when the clocks go back, whose second pass is still
 *  to come. A time the clocks skip that day never comes: it counts as past, so nothing is booked
 *  at it. */
export function isSlotPast(day: Date, hour: number, minute: number): boolean {
  if (!occursOn(day, hour, minute)) return true;
  const present = new Date(Date.now());
  const [date, today] = [toIsoDate(day), toIsoDate(present)];
  if (date !== today) return date < today;
  const clock = ((present.getHours() * 60 + present.getMinutes()) * 60 + present.getSeconds()) * 1000 + present.getMilliseconds();
  return (hour * 60 + minute) * 60_000 < clock;
}

export function timeSlots(startHour: number, endHour: number): TimeSlot[] {
  const slots: TimeSlot[] = [];
  for (let hour = startHour; hour < endHour; hour += 1) {
    for (let minute = 0; minute < 60; minute += SLOT_MINUTES) {
      slots.push({ hour, minute, label: `${pad2(hour)}:${pad2(minute)}` });
    }
  }
  return slots;
}

function midnight(day: Date, daysLater: number): Date {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + daysLater);
}

/** The Monday of the day's week at 00:00; a Sunday belongs to the week that began six days before. */
export function startOfWeek(day: Date): Date {
  const weekday = day.getDay();
  return midnight(day, weekday === 0 ? -6 : 1 - weekday);
}

/** Yesterday at 00:00: the three-day view shows yesterday, today and tomorrow. */
export function startOfThreeDayView(day: Date): Date {
  return midnight(day, -1);
}

/** The start and the days after it, each at the start's local time of day (calendar days, so
 *  midnights stay midnights across a change of daylight-saving time). */
export function consecutiveDays(start: Date, count: number): Date[] {
  return Array.from({ length: count }, (_, i) => {
    const day = new Date(start);
    day.setDate(start.getDate() + i);
    return day;
  });
}

/** "Mar 2 – Mar 8, 2026": only the last day's year is written. */
export function rangeLabel(start: Date, days: number): string {
  const last = new Date(start);
  last.setDate(start.getDate() + days - 1);
  return `${monthShort(start)} ${start.getDate()} – ${monthShort(last)} ${last.getDate()}, ${last.getFullYear()}`;
}

/** Where a visit lies on the grid: the date it begins on, and its start and end as minutes of
 *  that day (a missing length counts as 15, a stored 0 stays 0); null without a booked time. */
export function visitMinutes(
  session: Pick<Session, 'scheduledAt' | 'scheduledDurationMinutes'>,
): { date: string; start: number; end: number } | null {
  if (!session.scheduledAt) return null;
  const text = withT(session.scheduledAt);
  const t = text.indexOf('T');
  if (t < 0) return null;
  const [hours, minutes] = text.slice(t + 1).split(':');
  const start = parseInt(hours, 10) * 60 + parseInt(minutes, 10);
  return { date: text.slice(0, t), start, end: start + (session.scheduledDurationMinutes ?? DEFAULT_VISIT_MINUTES) };
}

/** The visits that occupy the slot of that day, in the order given: a visit covers every slot
 *  whose beginning lies within its time, on the day on which it begins. */
export function sessionsInSlot<S extends Pick<Session, 'scheduledAt' | 'scheduledDurationMinutes'>>(
  sessions: readonly S[],
  day: Date,
  hour: number,
  minute: number,
): S[] {
  const date = toIsoDate(day);
  const slotMinute = hour * 60 + minute;
  return sessions.filter((session) => {
    const place = visitMinutes(session);
    return place !== null && place.date === date && place.start <= slotMinute && slotMinute < place.end;
  });
}

/** Every slot's visits at once, keyed by `slotKey`: the same visits in the same order as
 *  `sessionsInSlot` gives for each slot, in one pass over the visits instead of one per slot. */
export function visitsBySlot<S extends Pick<Session, 'scheduledAt' | 'scheduledDurationMinutes'>>(sessions: readonly S[]): Map<string, S[]> {
  const slots = new Map<string, S[]>();
  for (const session of sessions) {
    const place = visitMinutes(session);
    if (place === null) continue;
    for (let minute = Math.ceil(place.start / SLOT_MINUTES) * SLOT_MINUTES; minute < place.end; minute += SLOT_MINUTES) {
      const key = slotKey(place.date, minute);
      const list = slots.get(key);
      if (list) list.push(session);
      else slots.set(key, [session]);
    }
  }
  return slots;
}

/** The key of a slot in `visitsBySlot`: its date and its minute of the day. */
export function slotKey(date: string, minuteOfDay: number): string {
  return `${date} ${minuteOfDay}`;
}

/** The dates that bound a displayed range for the range query: its first day, and the day after
 *  its last (exclusive). */
export function rangeBounds(start: Date, days: number): [string, string] {
  return [toIsoDate(start), toIsoDate(midnight(start, days))];
}

/** The title of a crowded slot's list, "09:15 — Mon 6". */
export function slotLabel(day: Date, time: string): string {
  return `${time} — ${weekdayShort(day)} ${day.getDate()}`;
}

/** `isSlotPast` of a slot given by its day and its HH:MM (minutes 0 when missing). */
export function isSlotTimePast(day: Date, time: string): boolean {
  const [hour, minute = 0] = time.split(':').map((part) => parseInt(part, 10) || 0);
  return isSlotPast(day, hour, minute);
}
