// When the scheduled Drive backup is due: never backed up, a stored time that does not read, or
// at least the frequency's days since the last one.
import { parseInstant } from '../data';

const DAY_MS = 24 * 60 * 60 * 1000;

export function isDriveBackupDue(lastBackupAt: string | null, frequencyDays: number, nowMs: number): boolean {
  if (lastBackupAt === null || lastBackupAt === '') return true;
  const last = parseInstant(lastBackupAt);
  if (last === null) return true;
  return nowMs >= last + frequencyDays * DAY_MS;
}
