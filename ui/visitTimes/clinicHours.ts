// The clinic's opening hours, kept as two settings of HH:MM, and the whole hours a schedule grid
// draws from them.
import { getSetting } from '../data';

export interface ClinicHours {
  /** HH:MM */
  openTime: string;
  /** HH:MM */
  closeTime: string;
}

/** Whole hours of the day, `end` exclusive: a grid draws slots from start:00 to (end − 1):45. */
export interface HourBounds {
  start: number;
  end: number;
}

export const OPEN_TIME_KEY = 'clinic_open_time';
export const CLOSE_TIME_KEY = 'clinic_close_time';
/** What a missing or empty setting stands for. */
export const DEFAULT_OPEN_TIME = '07:00';
export const DEFAULT_CLOSE_TIME = '20:00';
const DEFAULT_BOUNDS: HourBounds = { start: 7, end: 20 };

/** The stored hours, each default when missing or empty; only reads, and a failure rejects. */
export async function getClinicHours(): Promise<ClinicHours> {
  const [open, close] = await Promise.all([getSetting(OPEN_TIME_KEY), getSetting(CLOSE_TIME_KEY)]);
  return { openTime: open || DEFAULT_OPEN_TIME, closeTime: close || DEFAULT_CLOSE_TIME };
}

function hourAndMinutes(time: string): [number, number] {
  const [hour = '', minutes = ''] = String(time ?? '').split(':');
  return [parseInt(hour, 10), parseInt(minutes, 10)];
}

/** The grid's hours: from the opening hour (its minutes ignored) to the closing hour, one more
 *  when the clinic closes after the full hour. An unreadable hour counts as 7 or 20, and bounds
 *  that end before they start are 7 to 20. Never fails. */
export function clinicHourBounds(openTime: string, closeTime: string): HourBounds {
  const [openHour] = hourAndMinutes(openTime);
  const [closeHour, closeMinutes] = hourAndMinutes(closeTime);
  const start = Number.isNaN(openHour) ? DEFAULT_BOUNDS.start : openHour;
  const end = Number.isNaN(closeHour) ? DEFAULT_BOUNDS.end : closeHour + (closeMinutes > 0 ? 1 : 0);
  return end > start ? { start, end } : { ...DEFAULT_BOUNDS };
}
