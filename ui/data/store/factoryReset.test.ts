import { describe, expect, it } from 'vitest';

import { buildPractice } from '../fixtures/backup/practice';
import { openBackupStore } from '../fixtures/backup/store';
import { TABLE_ORDER } from './schema';
import { dumpDatabase, runScript } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

/** The export without the identity the set-up gives the seeded service. */
function contents(backup: { data: Record<string, unknown> }) {
  const data = structuredClone(backup.data) as Record<string, Array<Record<string, unknown>>>;
  for (const row of data.services) {
    delete row.sync_id;
    delete row.device_id;
  }
  for (const row of [...data.text_suggestions, ...data.pediatric_vaccine_schedule]) {
    delete row.last_used_at;
    delete row.created_at;
    delete row.updated_at;
  }
  return data;
}

describe('the factory reset', () => {
  it('leaves only what a first start writes, with a new device id each time', async () => {
    const fresh = await openBackupStore(host.current, { label: 'fresh-install' });
    await fresh.db.initDatabase();
    const firstStart = contents(await fresh.backupExport.exportAllData());
    await fresh.factoryReset.resetDatabase(); // the practice below starts from an empty file too

    const store = await openBackupStore(host.current);
    await buildPractice(store, 'A');
    await store.settings.setSetting('clinic_name', 'Klinika');
    const db = await openRawDatabase(host.current);
    const deviceIds = [store.device.getDeviceId()];

    for (let round = 0; round < 2; round++) {
      await store.factoryReset.resetDatabase();
      expect(contents(await store.backupExport.exportAllData())).toEqual(firstStart);
      const settings = await db.select<{ key: string; value: string }>('SELECT key, value FROM settings ORDER BY key');
      expect(settings.map((s) => s.key)).toEqual([
        'activities_backfill_done_v1',
        'clinical_detail_backfill_done_v1',
        'device_id',
        'guardian_backfill_done_v1',
      ]);
      const deviceId = settings.find((s) => s.key === 'device_id')!.value;
      expect(store.device.getDeviceId()).toBe(deviceId);
      expect(deviceIds).not.toContain(deviceId);
      deviceIds.push(deviceId);
    }
    expect(await db.select('SELECT COUNT(*) AS n FROM users')).toEqual([{ n: 0 }]);
  });

  it('drops the extra tables of an older file, children first, whatever they refer to', async () => {
    const store = await openBackupStore(host.current);
    await buildPractice(store, 'A');
    const db = await openRawDatabase(host.current);
    await runScript(
      db,
      `CREATE TABLE owners (id INTEGER PRIMARY KEY, name TEXT);
       CREATE TABLE animals (id INTEGER PRIMARY KEY, owner_id INTEGER REFERENCES owners(id), name TEXT);
       CREATE TABLE "animal visits" (id INTEGER PRIMARY KEY, animal_id INTEGER REFERENCES animals(id),
                                     patient_id INTEGER REFERENCES patients(id));
       CREATE TABLE drugs (name TEXT, weight INTEGER, last_used_at TEXT);
       INSERT INTO owners VALUES (1, 'Arben');
       INSERT INTO animals VALUES (1, 1, 'Luna');
       INSERT INTO "animal visits" VALUES (1, 1, 1);
       INSERT INTO drugs VALUES ('Old remedy', 9, NULL);`,
    );

    await store.factoryReset.resetDatabase();

    const tables = await db.select<{ name: string }>("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    const searchIndex = ['', '_config', '_content', '_data', '_docsize', '_idx'].map((part) => `patients_search${part}`);
    expect(tables.map((t) => t.name)).toEqual([...TABLE_ORDER, ...searchIndex, 'sqlite_sequence'].sort());
    expect(await db.select('SELECT COUNT(*) AS n FROM patients')).toEqual([{ n: 0 }]);
    expect(await db.select("SELECT COUNT(*) AS n FROM text_suggestions WHERE term = 'Old remedy'")).toEqual([{ n: 0 }]);
  });

  it('in a window that skips the set-up of a marked file, sets the emptied file up again', async () => {
    const main = await openBackupStore(host.current, { label: 'main' });
    await buildPractice(main, 'A');
    const settingsWindow = async () => {
      const store = await openBackupStore(host.current, { label: 'settings' });
      store.db.skipSetUpOfMarkedFile();
      await store.db.initDatabase();
      return store;
    };
    const db = await openRawDatabase(host.current);
    const counts = () =>
      db.select(
        `SELECT (SELECT COUNT(*) FROM pediatric_vaccine_schedule) AS doses, (SELECT COUNT(*) FROM text_suggestions) AS terms,
                (SELECT COUNT(*) FROM session_services) AS services`,
      );

    const reset = await settingsWindow();
    await reset.factoryReset.resetDatabase();
    expect(await counts()).toEqual([{ doses: 29, terms: 50, services: 0 }]);
    expect(await db.select('SELECT COUNT(*) AS n FROM patients')).toEqual([{ n: 0 }]);
    expect(reset.device.getDeviceId()).not.toBe(main.device.getDeviceId());
    await expect(reset.settings.getSetting('device_id')).resolves.toBe(reset.device.getDeviceId());
  });

  it('leaves the practice as it was when a drop fails, and the window goes on with it', async () => {
    let failing = false;
    const store = await openBackupStore(host.current, {
      failQuery: { pattern: /^DROP TABLE IF EXISTS "sessions"$/, error: 'database is locked', active: () => failing },
    });
    await buildPractice(store, 'A');
    const db = await openRawDatabase(host.current);
    const before = await dumpDatabase(db);
    const deviceId = store.device.getDeviceId();
    failing = true;
    await expect(store.factoryReset.resetDatabase()).rejects.toBe('database is locked');
    failing = false;
    expect(await dumpDatabase(db)).toBe(before);
    expect(store.device.getDeviceId()).toBe(deviceId);
    // The window's handle reads the practice, and a later reset goes through.
    const [{ n }] = await store.db.select<{ n: number }>('SELECT COUNT(*) AS n FROM session_services');
    expect(n).toBeGreaterThan(0);
    await store.factoryReset.resetDatabase();
    expect(await db.select('SELECT COUNT(*) AS n FROM session_services')).toEqual([{ n: 0 }]);
  });
});
