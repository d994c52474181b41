import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, type TestStore } from '../testing/store';

const host = useSqlHost();

/** A store whose catalogue is empty: the seeded consultation is deleted. */
async function emptyCatalogue(): Promise<TestStore> {
  const store = await openStore(host.current);
  for (const { id } of await store.catalogue.getServices()) await store.catalogue.deleteService(id);
  return store;
}

async function stored(store: TestStore, id: number) {
  const [row] = await store.db.select<Record<string, unknown>>('SELECT * FROM services WHERE id = $1', [id]);
  return row;
}

describe('the service catalogue', () => {
  it('lists nothing when every entry is deleted', async () => {
    const store = await emptyCatalogue();
    expect(await store.catalogue.getServices()).toEqual([]);
  });

  it('orders by name byte by byte: capitals, then small letters, then accented letters; equal names both listed', async () => {
    const store = await emptyCatalogue();
    for (const name of ['ëkografi', 'analiza', 'Zgjatje', 'Ëkografi', 'analiza', 'Bilanc']) {
      await store.catalogue.addService(name, 'stethoscope', 'gray', 0);
    }
    expect((await store.catalogue.getServices()).map((s) => s.name)).toEqual([
      'Bilanc',
      'Zgjatje',
      'analiza',
      'analiza',
      'Ëkografi',
      'ëkografi',
    ]);
  });

  it('adds with a 15-minute length and simple capture unless given, as a dirty row without stamps', async () => {
    const store = await emptyCatalogue();
    let hookRuns = 0;
    store.writeHook.registerWriteHook(() => {
      hookRuns += 1;
    });
    const plain = await store.catalogue.addService('Vizitë', 'stethoscope', 'gray', 12.5);
    const pediatric = await store.catalogue.addService('Kontroll', 'baby', 'teal', 0, 30, 'pediatric');
    expect(await store.catalogue.getServices()).toEqual([
      { id: pediatric, name: 'Kontroll', icon: 'baby', color: 'teal', price: 0, durationMinutes: 30, captureKind: 'pediatric' },
      { id: plain, name: 'Vizitë', icon: 'stethoscope', color: 'gray', price: 12.5, durationMinutes: 15, captureKind: 'simple' },
    ]);
    expect(await stored(store, plain)).toMatchObject({
      created_at: null,
      updated_at: null,
      deleted_at: null,
      needs_sync: 1,
      device_id: store.device.getDeviceId(),
    });
    expect(hookRuns).toBe(2);
  });

  it('updates every field but the capture kind, and a left-out length becomes 15', async () => {
    const store = await emptyCatalogue();
    const id = await store.catalogue.addService('Konsultë', 'clipboardPulse', 'blue', 20, 45, 'consultation');
    await store.db.execute('UPDATE services SET needs_sync = 0 WHERE id = $1', [id]);
    await store.catalogue.updateService(id, 'Konsultë e plotë', 'heart', 'red', 25);
    const [service] = await store.catalogue.getServices();
    expect(service).toEqual({
      id,
      name: 'Konsultë e plotë',
      icon: 'heart',
      color: 'red',
      price: 25,
      durationMinutes: 15,
      captureKind: 'consultation',
    });
    expect(await stored(store, id)).toMatchObject({ needs_sync: 1, updated_at: expect.stringMatching(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/) });
  });

  it('soft-deletes with the ISO instant, moves it on a second delete, and an update leaves it deleted', async () => {
    const store = await emptyCatalogue();
    const id = await store.catalogue.addService('Test', 'flask', 'gray', 5);
    store.setNow('2024-07-01T09:00:00.000Z');
    await store.catalogue.deleteService(id);
    expect(await stored(store, id)).toMatchObject({ deleted_at: '2024-07-01T09:00:00.000Z', updated_at: '2024-07-01T09:00:00.000Z' });
    store.setNow('2024-07-02T09:00:00.000Z');
    await store.catalogue.deleteService(id);
    await store.catalogue.updateService(id, 'Test 2', 'flask', 'gray', 6);
    expect(await stored(store, id)).toMatchObject({ name: 'Test 2', deleted_at: '2024-07-02T09:00:00.000Z' });
    expect(await store.catalogue.getServices()).toEqual([]);
  });

  it('refuses a missing value for a required column and writes nothing', async () => {
    const store = await emptyCatalogue();
    await expect(store.catalogue.addService('X', null as unknown as string, 'gray', 0)).rejects.toMatch(/NOT NULL/);
    const id = await store.catalogue.addService('Y', 'flask', 'gray', 1);
    await expect(store.catalogue.updateService(id, 'Y', 'flask', 'gray', null as unknown as number)).rejects.toMatch(/NOT NULL/);
    expect((await store.catalogue.getServices()).map((s) => [s.name, s.price])).toEqual([['Y', 1]]);
  });
});
