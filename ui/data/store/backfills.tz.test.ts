// Runs under UTC and under TZ=Europe/Tirane: the three-hour test of the activities backfill reads
// the database's stamps and ISO times as the instants they denote, whatever the local zone.
import { describe, expect, it } from 'vitest';

import { asBeforeTheBackfills } from '../fixtures/backup/oldData';
import { openBackupStore } from '../fixtures/backup/store';
import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

describe('an older final service', () => {
  it.each([
    ['exactly three hours later', '2024-05-01 10:00:00', '2024-05-01T13:00:00.000Z', false],
    ['one second more than three hours later', '2024-05-01 10:00:00', '2024-05-01T13:00:01.000Z', true],
    ['two and a half hours later', '2024-05-01 10:00:00', '2024-05-01T12:30:00.000Z', false],
    ['stamped on both sides, a day later', '2024-05-01 10:00:00', '2024-05-02 09:00:00', true],
    ['with a change time that is no time', '2024-05-01 10:00:00', 'yesterday', false],
  ])('edited %s gets an edited event: %s', async (_, createdAt, updatedAt, edited) => {
    const first = await openBackupStore(host.current);
    await first.db.initDatabase();
    const db = await openRawDatabase(host.current);
    await asBeforeTheBackfills(
      db,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
         VALUES (1, 'Ana', 'Hoxha', 'J1', '1990-01-01', 'female', '', 'Tiranë', 'p-1');
       INSERT INTO sessions (id, patient_id, patient_sync_id, status, created_at, sync_id) VALUES (1, 1, 'p-1', 'active', '${createdAt}', 'v-1');
       INSERT INTO session_services (id, session_id, name, status, created_at, updated_at, sync_id)
         VALUES (1, 1, 'Konsultë', 'final', '${createdAt}', '${updatedAt}', 's-1');`,
    );
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    expect(await db.select("SELECT event_type, occurred_at FROM activities WHERE entity_sync_id = 's-1' ORDER BY id")).toEqual([
      { event_type: 'session_service.added', occurred_at: createdAt },
      { event_type: 'session_service.finalized', occurred_at: updatedAt },
      ...(edited ? [{ event_type: 'session_service.edited_after_final', occurred_at: updatedAt }] : []),
    ]);
  });
});
