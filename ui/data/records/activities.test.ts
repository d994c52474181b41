import { describe, expect, it, vi } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openRawDatabase, openWindow, sequentialUuids } from '../testing/window';

const host = useSqlHost();
const NOW = Date.UTC(2024, 2, 1, 9, 15, 30, 250);

describe('recordActivity', () => {
  it('numbers events per device from one and goes on above the stored maximum in a new window', async () => {
    const first = await openWindow(host.current);
    await first.db.initDatabase();
    const device = first.device.getDeviceId();
    const db = await openRawDatabase(host.current);
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, device_id, sync_id) VALUES
         ('patient', 'p-1', 'patient.created', '2024-01-01 10:00:00', 0, $1, 'p-1-created'),
         ('patient', 'p-2', 'patient.created', '2024-01-01 10:00:00', 40, 'another-device', 'x-1')`,
      [device],
    );

    const second = await openWindow(host.current);
    for (const id of ['p-1', 'p-1', 'p-3']) {
      await second.activities.recordActivity({ entityType: 'patient', entitySyncId: id, eventType: 'patient.demographics_updated' });
    }
    const third = await openWindow(host.current);
    await third.activities.recordActivity({ entityType: 'patient', entitySyncId: 'p-3', eventType: 'vaccination_added' });

    expect(await db.select('SELECT device_id, seq FROM activities WHERE id > 2 ORDER BY id')).toEqual(
      [1, 2, 3, 4].map((seq) => ({ device_id: device, seq })),
    );
  });

  it('gives appends started together in one window distinct numbers', async () => {
    const win = await openWindow(host.current);
    await Promise.all(
      ['a', 'b', 'c'].map((id) =>
        win.activities.recordActivity({ entityType: 'session', entitySyncId: id, eventType: 'session.cancelled' }),
      ),
    );
    const db = await openRawDatabase(host.current);
    expect(await db.select('SELECT entity_sync_id, seq FROM activities ORDER BY seq')).toEqual([
      { entity_sync_id: 'a', seq: 1 },
      { entity_sync_id: 'b', seq: 2 },
      { entity_sync_id: 'c', seq: 3 },
    ]);
  });

  it('stores the event as given, with the clock, a new sync id and the device id', async () => {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    win.time.setClock(() => NOW);
    win.uuid.setUuidSource(sequentialUuids('c0000000'));
    const hook = vi.fn();
    win.writeHook.registerWriteHook(hook);
    const record = win.activities.recordActivity;

    await record({ entityType: 'session', entitySyncId: 's-1', eventType: 'session.cancelled' });
    await record({ entityType: 'session_service', entitySyncId: 'ss-1', eventType: 'session_service.finalized', payload: { price: 12 } });
    await record({
      entityType: 'session_service',
      entitySyncId: 'ss-1',
      eventType: 'session_service.edited_after_final',
      payload: { name: null, price: 0, extra: undefined },
    });
    await record({
      entityType: 'session',
      entitySyncId: 's-1',
      eventType: 'session.checked_out',
      occurredAt: '2024-03-01 08:59:59',
      payload: { checked_out_at: '2024-03-01 08:59:59' },
    });
    win.actor.setCurrentActor('Dr. Lala', 'u-1');
    await record({ entityType: 'patient', entitySyncId: 'p-1', eventType: 'patient.created', actorName: 'Infermierja' });
    expect(hook).toHaveBeenCalledTimes(5);

    // A failed insert ends the call before the hook and takes no number: the next event has the
    // one after the last stored (its sync id drawn for the failed row is not used again).
    await expect(
      record({ entityType: 'patient', entitySyncId: undefined as unknown as string, eventType: 'patient.created' }),
    ).rejects.toBe('NOT NULL constraint failed: activities.entity_sync_id');
    expect(hook).toHaveBeenCalledTimes(5);
    await record({ entityType: 'patient', entitySyncId: 'p-1', eventType: 'vaccination_added' });

    const db = await openRawDatabase(host.current);
    const rows = await db.select(
      `SELECT entity_type, entity_sync_id, event_type, occurred_at, seq, payload, actor_name, actor_user_sync_id,
              sync_id, device_id, needs_sync, synced_at, created_at GLOB '????-??-?? ??:??:??' AS stamped
         FROM activities ORDER BY id`,
    );
    const device = win.device.getDeviceId();
    const common = { device_id: device, needs_sync: 1, synced_at: null, stamped: 1 };
    const iso = '2024-03-01T09:15:30.250Z';
    expect(rows).toEqual([
      { ...common, entity_type: 'session', entity_sync_id: 's-1', event_type: 'session.cancelled', occurred_at: iso, seq: 1, payload: null, actor_name: null, actor_user_sync_id: null, sync_id: 'c0000000-0000-4000-8000-000000000001' },
      { ...common, entity_type: 'session_service', entity_sync_id: 'ss-1', event_type: 'session_service.finalized', occurred_at: iso, seq: 2, payload: '{"price":12}', actor_name: null, actor_user_sync_id: null, sync_id: 'c0000000-0000-4000-8000-000000000002' },
      { ...common, entity_type: 'session_service', entity_sync_id: 'ss-1', event_type: 'session_service.edited_after_final', occurred_at: iso, seq: 3, payload: '{"name":null,"price":0}', actor_name: null, actor_user_sync_id: null, sync_id: 'c0000000-0000-4000-8000-000000000003' },
      { ...common, entity_type: 'session', entity_sync_id: 's-1', event_type: 'session.checked_out', occurred_at: '2024-03-01 08:59:59', seq: 4, payload: '{"checked_out_at":"2024-03-01 08:59:59"}', actor_name: null, actor_user_sync_id: null, sync_id: 'c0000000-0000-4000-8000-000000000004' },
      { ...common, entity_type: 'patient', entity_sync_id: 'p-1', event_type: 'patient.created', occurred_at: iso, seq: 5, payload: null, actor_name: 'Infermierja', actor_user_sync_id: 'u-1', sync_id: 'c0000000-0000-4000-8000-000000000005' },
      { ...common, entity_type: 'patient', entity_sync_id: 'p-1', event_type: 'vaccination_added', occurred_at: iso, seq: 6, payload: null, actor_name: 'Dr. Lala', actor_user_sync_id: 'u-1', sync_id: 'c0000000-0000-4000-8000-000000000007' },
    ]);
  });
});
