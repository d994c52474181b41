// The four Google options, kept in the settings table. Switches are on only when "true".
import { getSetting, setSetting } from '../data';

const CALENDAR_SYNC = 'google_calendar_sync_enabled';
const DRIVE_BACKUP = 'google_drive_backup_enabled';
const BACKUP_FREQUENCY = 'google_drive_backup_frequency_days';
export const LAST_BACKUP = 'google_last_drive_backup_at';

export async function isCalendarSyncEnabled(): Promise<boolean> {
  return (await getSetting(CALENDAR_SYNC)) === 'true';
}

export function setCalendarSyncEnabled(enabled: boolean): Promise<void> {
  return setSetting(CALENDAR_SYNC, enabled ? 'true' : 'false');
}

export async function isDriveBackupEnabled(): Promise<boolean> {
  return (await getSetting(DRIVE_BACKUP)) === 'true';
}

export function setDriveBackupEnabled(enabled: boolean): Promise<void> {
  return setSetting(DRIVE_BACKUP, enabled ? 'true' : 'false');
}

/** The days between scheduled Drive backups: 1 when absent, empty, zero or not a number; any other
 *  number (also a negative or a fraction) as it is. */
export async function getDriveBackupFrequencyDays(): Promise<number> {
  const stored = await getSetting(BACKUP_FREQUENCY);
  const days = stored === null || stored.trim() === '' ? NaN : Number(stored);
  return Number.isNaN(days) || days === 0 ? 1 : days;
}

export function setDriveBackupFrequencyDays(days: number): Promise<void> {
  return setSetting(BACKUP_FREQUENCY, String(days));
}

/** The instant of the last successful Drive backup as stored, or null when there was none. */
export function getLastDriveBackupAt(): Promise<string | null> {
  return getSetting(LAST_BACKUP);
}

/** Stamps a successful Drive backup (ISO 8601 UTC with milliseconds). */
export function setLastDriveBackupAt(instant: string): Promise<void> {
  return setSetting(LAST_BACKUP, instant);
}
