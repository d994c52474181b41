// The per-device sequence number of appended activities, counted in memory by each window.
// Loaded once from the largest `seq` stored for this device; each append takes the next number
// before its row is written, so a failed insert leaves a gap rather than a repeat.
import type { Database } from '../store/connection';
import { getDeviceId } from '../store/device';

let counter = 0;
let loaded = false;

/** Loads the counter unless it is loaded; needs the device id, so it runs after the set-up has
 *  read it. A failed read leaves the counter unloaded for the next append to try again. */
export async function loadActivitySeq(db: Database): Promise<void> {
  if (loaded) return;
  const rows = await db.select<{ seq: number | null }>(
    'SELECT MAX(seq) AS seq FROM activities WHERE device_id = $1',
    [getDeviceId()],
  );
  if (loaded) return; // another caller loaded it while this read was in flight
  counter = Number(rows[0]?.seq ?? 0) || 0;
  loaded = true;
}

/** Takes the next number. The counter must be loaded. */
export function nextActivitySeq(): number {
  counter += 1;
  return counter;
}
