// The practice's service catalogue: what it offers, with a tile icon and colour, a price, a
// booking length and the kind of findings a visit records for it. Visits copy what they need
// when a service is added, so editing or deleting an entry changes no visit.
import { execute, initDatabase, select } from '../store/db';
import { getDeviceId } from '../store/device';
import { nowIso } from '../common/time';
import { newUuid } from '../common/uuid';
import { keptText } from '../tables/typedText';
import { runWriteHook } from './writeHook';

export interface Service {
  id: number;
  name: string;
  icon: string;
  color: string;
  price: number;
  durationMinutes: number;
  captureKind: string;
}

/** The live entries by name in the database's byte-wise order (capitals first, accented letters
 *  after every plain one). */
export async function getServices(): Promise<Service[]> {
  return select<Service>(
    `SELECT id, name, icon, color, price, duration_minutes AS durationMinutes, capture_kind AS captureKind
       FROM services WHERE deleted_at IS NULL ORDER BY name`,
  );
}

export async function addService(
  name: string,
  icon: string,
  color: string,
  price: number,
  durationMinutes = 15,
  captureKind = 'simple',
): Promise<number> {
  await initDatabase(); // the device id is known once the set-up has run
  const inserted = await execute(
    `INSERT INTO services (name, icon, color, price, duration_minutes, capture_kind, sync_id, device_id, needs_sync)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, 1)`,
    [keptText('services', 'name', name), icon, color, price, durationMinutes, captureKind, newUuid(), getDeviceId()],
  );
  runWriteHook();
  return inserted.lastInsertId || 0;
}

/** Changes the entry, live or deleted; its capture kind stays as created. */
export async function updateService(
  id: number,
  name: string,
  icon: string,
  color: string,
  price: number,
  durationMinutes = 15,
): Promise<void> {
  await execute(
    `UPDATE services SET name = $1, icon = $2, color = $3, price = $4, duration_minutes = $5,
            updated_at = CURRENT_TIMESTAMP, needs_sync = 1
      WHERE id = $6`,
    [keptText('services', 'name', name), icon, color, price, durationMinutes, id],
  );
  runWriteHook();
}

export async function deleteService(id: number): Promise<void> {
  await execute('UPDATE services SET deleted_at = $1, updated_at = $1, needs_sync = 1 WHERE id = $2', [nowIso(), id]);
  runWriteHook();
}
