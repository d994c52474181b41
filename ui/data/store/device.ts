// This installation's id: a random UUID kept in the setting `device_id`, read (or made) once per
// window by the set-up and cached here. It goes into the `device_id` column of every row the
// data store gives a new sync id, and into analytics, support messages and the consent record.
import type { Database } from './connection';
import { newUuid } from '../common/uuid';

let deviceId = '';

/** The cached device id; "" until this window's set-up has read or made it. */
export function getDeviceId(): string {
  return deviceId;
}

/** Set-up step: reads the stored id, or makes and stores one when it is missing or empty. */
export async function ensureDeviceId(db: Database): Promise<string> {
  const rows = await db.select<{ value: string | null }>(
    "SELECT value FROM settings WHERE key = 'device_id'",
  );
  const stored = rows[0]?.value;
  if (typeof stored === 'string' && stored !== '') {
    deviceId = stored;
    return deviceId;
  }
  const made = newUuid();
  await db.execute(
    "INSERT INTO settings (key, value) VALUES ('device_id', $1) ON CONFLICT(key) DO UPDATE SET value = $1",
    [made],
  );
  deviceId = made;
  return deviceId;
}

/** After a set-up was rolled back, the id it made may not be stored: cache what the database
 *  holds instead ("" when nothing). */
export async function reloadDeviceId(db: Database): Promise<void> {
  deviceId = '';
  const rows = await db.select<{ value: string | null }>(
    "SELECT value FROM settings WHERE key = 'device_id'",
  );
  const stored = rows[0]?.value;
  deviceId = typeof stored === 'string' ? stored : '';
}
