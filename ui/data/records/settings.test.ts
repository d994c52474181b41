import { expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openRawDatabase, openWindow } from '../testing/window';

const host = useSqlHost();

it('stores text under keys: absent is null, empty text stays empty, a second write replaces', async () => {
  const { settings } = await openWindow(host.current);
  expect(await settings.getSetting('language')).toBeNull();

  await settings.setSetting('clinic_name', '');
  await settings.setSetting('language', 'sq');
  await settings.setSetting('language', 'en');
  await settings.deleteSetting('never_stored');
  await settings.setSetting('clinic_logo', 'data:image/png;base64,AAAA');
  await settings.deleteSetting('clinic_logo');

  expect(await settings.getSetting('clinic_name')).toBe('');
  expect(await settings.getSetting('language')).toBe('en');
  expect(await settings.getSetting('clinic_logo')).toBeNull();
  const all = await settings.getAllSettings();
  expect(all).toEqual({
    device_id: expect.any(String),
    activities_backfill_done_v1: '1',
    clinical_detail_backfill_done_v1: '1',
    guardian_backfill_done_v1: '1',
    clinic_name: '',
    language: 'en',
  });

  const db = await openRawDatabase(host.current);
  expect(await db.select("SELECT COUNT(*) AS n FROM settings WHERE key = 'language'")).toEqual([{ n: 1 }]);
});

it('passes the SQL service error on unchanged', async () => {
  const { settings } = await openWindow(host.current);
  await expect(settings.setSetting('language', null as unknown as string)).rejects.toBe(
    'NOT NULL constraint failed: settings.value',
  );
});
