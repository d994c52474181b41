import { afterEach, describe, expect, it, vi } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openRawDatabase, openWindow } from '../testing/window';
import { dumpDatabase } from '../testing/dump';

const host = useSqlHost();
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

afterEach(() => {
  vi.restoreAllMocks();
});

async function count(table: string): Promise<number> {
  const raw = await openRawDatabase(host.current);
  const [row] = await raw.select<{ n: number }>(`SELECT COUNT(*) AS n FROM ${table}`);
  return row.n;
}

describe('the gate', () => {
  it('runs one set-up for three operations started together in a fresh window', async () => {
    const win = await openWindow(host.current);
    const results = await Promise.all([
      win.settings.getSetting('language'),
      win.settings.getSetting('onboarding_completed'),
      win.db.select<{ n: number }>('SELECT COUNT(*) AS n FROM pediatric_vaccine_schedule'),
    ]);
    expect(results).toEqual([null, null, [{ n: 29 }]]);
    expect(win.hostCalls).toEqual([{ name: 'backup_database_before_migration', args: { appVersion: '1.13.0' } }]);
    await win.settings.setSetting('language', 'en');
    expect(win.hostCalls).toHaveLength(1);
  });

  it('logs a failing pre-migration backup and opens the database as usual', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const win = await openWindow(host.current, { backupFailure: 'disk full' });
    await win.db.initDatabase();
    expect(warn).toHaveBeenCalledWith('Pre-migration backup failed (continuing without it):', 'disk full');
    expect(await count('pediatric_vaccine_schedule')).toBe(29);
  });

  it('keeps a failed pre-migration backup for the window to tell once, and nothing of one that succeeded', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const failing = await openWindow(host.current, { backupFailure: 'Permission denied' });
    expect(failing.preMigration.takePreMigrationBackupFailure()).toBeNull();
    await failing.db.initDatabase();
    expect(failing.preMigration.takePreMigrationBackupFailure()).toEqual({ error: 'Permission denied' });
    expect(failing.preMigration.takePreMigrationBackupFailure()).toBeNull();
    const copied = await openWindow(host.current);
    await copied.db.initDatabase();
    expect(copied.preMigration.takePreMigrationBackupFailure()).toBeNull();
  });

  it('starts again from the backup call after a set-up that failed to open the database', async () => {
    const win = await openWindow(host.current, { loadFailureOnce: 'unable to open database file' });
    const outcomes = await Promise.allSettled([win.db.initDatabase(), win.settings.getSetting('language')]);
    expect(outcomes).toEqual([
      { status: 'rejected', reason: 'unable to open database file' },
      { status: 'rejected', reason: 'unable to open database file' },
    ]);
    expect(win.device.getDeviceId()).toBe('');
    await expect(win.settings.getSetting('language')).resolves.toBeNull();
    expect(win.hostCalls).toHaveLength(2);
  });

  it('gives the device id as "" until the set-up has read it, then the stored id', async () => {
    const win = await openWindow(host.current);
    expect(win.device.getDeviceId()).toBe('');
    const pending = win.db.initDatabase();
    expect(win.device.getDeviceId()).toBe('');
    await pending;
    const id = win.device.getDeviceId();
    expect(id).toMatch(UUID_V4);
    await expect(win.settings.getSetting('device_id')).resolves.toBe(id);

    const later = await openWindow(host.current);
    await later.db.initDatabase();
    expect(later.device.getDeviceId()).toBe(id);
  });

  it('sets up again, with a new device id, after the tables are dropped and the handle let go', async () => {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    const before = win.device.getDeviceId();
    const tables = await win.db.select<{ name: string }>(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'",
    );
    await win.db.execute('PRAGMA foreign_keys = OFF');
    // A virtual table takes its own storage tables with it.
    for (const { name } of tables) await win.db.execute(`DROP TABLE IF EXISTS ${name}`);
    await win.db.execute('PRAGMA foreign_keys = ON');
    win.db.forgetDatabaseHandle();
    await win.db.initDatabase();
    expect(win.device.getDeviceId()).toMatch(UUID_V4);
    expect(win.device.getDeviceId()).not.toBe(before);
    expect(win.hostCalls).toHaveLength(2);
    expect(await count('services')).toBe(1);
  });
});

describe('the set-up transaction', () => {
  it('leaves the file as it was when a step fails, and the window keeps its handle', async () => {
    const error = 'disk I/O error';
    let failing = true;
    const win = await openWindow(host.current, {
      failQuery: { pattern: /INSERT INTO pediatric_vaccine_schedule/, error, active: () => failing },
    });
    const empty = await dumpDatabase(await openRawDatabase(host.current, 'before'));
    await expect(win.db.initDatabase()).rejects.toBe(error);
    expect(await dumpDatabase(await openRawDatabase(host.current, 'after'))).toBe(empty);
    // No second set-up in this window: its calls reach the file as the failed set-up left it.
    failing = false;
    await expect(win.settings.getSetting('language')).rejects.toMatch(/no such table: settings/);
    expect(win.hostCalls).toHaveLength(1);
    expect(win.device.getDeviceId()).toBe('');

    const next = await openWindow(host.current);
    await next.db.initDatabase();
    expect(await count('pediatric_vaccine_schedule')).toBe(29);
  });

  it('lets two windows that start together set up one after the other', async () => {
    const windows = await Promise.all([1, 2, 3].map(() => openWindow(host.current)));
    await Promise.all(windows.map((win) => win.db.initDatabase()));
    const ids = windows.map((win) => win.device.getDeviceId());
    expect(new Set(ids).size).toBe(1);
    expect(ids[0]).toMatch(UUID_V4);
    const raw = await openRawDatabase(host.current);
    expect(
      await raw.select(
        `SELECT (SELECT COUNT(*) FROM pediatric_vaccine_schedule) AS doses, (SELECT COUNT(*) FROM services) AS services,
                (SELECT COUNT(*) FROM text_suggestions) AS terms, (SELECT COUNT(*) FROM settings) AS settings`,
      ),
    ).toEqual([{ doses: 29, services: 1, terms: 50, settings: 4 }]);
  });
});

describe('a file that cannot be written', () => {
  const WRITES = /^\s*(BEGIN IMMEDIATE|COMMIT|INSERT|UPDATE|DELETE|REPLACE)/;
  const READ_ONLY = 'attempt to write a readonly database';

  it('opens a file this version set up for reading, names the cause, and writes again once it is gone', async () => {
    const before = await openWindow(host.current, { label: 'main' });
    await before.settings.setSetting('clinic_name', 'Klinika Shëndeti');
    let full = true;
    const win = await openWindow(host.current, {
      label: 'main',
      failQuery: { pattern: WRITES, error: 'database or disk is full', active: () => full },
    });
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);

    await win.db.initDatabase();
    expect(win.storage.currentStorageProblem()).toBe('diskFull');
    await expect(win.settings.getSetting('clinic_name')).resolves.toBe('Klinika Shëndeti');
    expect(win.device.getDeviceId()).toBe(before.device.getDeviceId());
    await expect(win.settings.setSetting('clinic_name', 'Tjetër')).rejects.toBe('database or disk is full');
    await expect(win.db.tryWritingAgain()).rejects.toBe('database or disk is full');
    expect(win.storage.currentStorageProblem()).toBe('diskFull');

    full = false;
    await win.db.tryWritingAgain();
    expect(win.storage.currentStorageProblem()).toBeNull();
    await win.settings.setSetting('clinic_name', 'Tjetër');
    await expect(win.settings.getSetting('clinic_name')).resolves.toBe('Tjetër');
  });

  it.each<[string, (lifted: () => boolean) => Parameters<typeof openWindow>[1]]>([
    ['at its first write', (lifted) => ({ failQuery: { pattern: WRITES, error: READ_ONLY, active: () => !lifted() } })],
    // A new file in a folder that cannot be written: the switch to the write-ahead log fails.
    ['at the open', () => ({ loadFailureOnce: READ_ONLY })],
  ])('fails the set-up of a file not set up yet %s with the cause, and sets it up at the next call once it can be written', async (_, options) => {
    let lifted = false;
    const win = await openWindow(host.current, options(() => lifted));
    await expect(win.settings.getSetting('language')).rejects.toBe(READ_ONLY);
    expect(win.storage.currentStorageProblem()).toBe('readOnly');
    expect(win.device.getDeviceId()).toBe('');

    lifted = true;
    await expect(win.settings.getSetting('language')).resolves.toBeNull();
    expect(win.storage.currentStorageProblem()).toBeNull();
    expect(await count('pediatric_vaccine_schedule')).toBe(29);
    expect(win.device.getDeviceId()).toMatch(UUID_V4);
  });
});

describe('a window opened after the main window, which skips the set-up of a marked file', () => {
  async function skippingWindow(options: Parameters<typeof openWindow>[1] = {}) {
    const win = await openWindow(host.current, { label: 'settings', ...options });
    win.db.skipSetUpOfMarkedFile();
    return win;
  }

  /** The main window's start, then a seeded term taken away, which any run of the steps adds back. */
  async function mainWindowStarted(): Promise<{ deviceId: string }> {
    const main = await openWindow(host.current, { label: 'main' });
    await main.db.initDatabase();
    await main.db.execute("DELETE FROM text_suggestions WHERE term = 'Warfarin'");
    return { deviceId: main.device.getDeviceId() };
  }

  async function warfarinSeeded(): Promise<boolean> {
    const raw = await openRawDatabase(host.current);
    return (await raw.select("SELECT 1 FROM text_suggestions WHERE term = 'Warfarin'")).length === 1;
  }

  it('reads only the mark and the device id on a file the main window set up', async () => {
    const { deviceId } = await mainWindowStarted();
    const win = await skippingWindow();
    await win.db.initDatabase();
    expect(win.queries).toEqual([
      'ROLLBACK',
      'SELECT user_version FROM pragma_user_version',
      "SELECT value FROM settings WHERE key = 'device_id'",
    ]);
    expect(win.hostCalls.map((call) => call.name)).toEqual(['backup_database_before_migration']);
    expect(win.device.getDeviceId()).toBe(deviceId);
    expect(await warfarinSeeded()).toBe(false);
    await expect(win.settings.getSetting('device_id')).resolves.toBe(deviceId);

    // The main window's next start runs every step again.
    const main = await openWindow(host.current, { label: 'main' });
    await main.db.initDatabase();
    expect(await warfarinSeeded()).toBe(true);
  });

  it.each([
    ['a file not set up yet', async () => undefined],
    [
      'a file whose main-window set-up failed',
      async () => {
        const main = await openWindow(host.current, {
          label: 'main',
          failQuery: { pattern: /INSERT INTO pediatric_vaccine_schedule/, error: 'disk I/O error' },
        });
        await expect(main.db.initDatabase()).rejects.toBe('disk I/O error');
      },
    ],
    [
      'a file set up by another version',
      async () => {
        await mainWindowStarted();
        const raw = await openRawDatabase(host.current);
        const [{ user_version: mark }] = await raw.select<{ user_version: number }>('PRAGMA user_version');
        expect(mark).not.toBe(0);
        await raw.execute(`PRAGMA user_version = ${mark + 1}`);
      },
    ],
    [
      'a marked file without a device id',
      async () => {
        await mainWindowStarted();
        await (await openRawDatabase(host.current)).execute("DELETE FROM settings WHERE key = 'device_id'");
      },
    ],
  ])('runs every step on %s', async (_, fileBefore) => {
    await fileBefore();
    const win = await skippingWindow();
    await win.db.initDatabase();
    expect(await warfarinSeeded()).toBe(true);
    expect(await count('pediatric_vaccine_schedule')).toBe(29);
    expect(win.device.getDeviceId()).toMatch(UUID_V4);
    await expect(win.settings.getSetting('device_id')).resolves.toBe(win.device.getDeviceId());

    // Now marked: the next such window skips.
    const next = await skippingWindow({ label: 'growth-chart-1' });
    await next.db.initDatabase();
    expect(next.queries).toHaveLength(3);
    expect(next.device.getDeviceId()).toBe(win.device.getDeviceId());
  });
});

describe('a window whose page went away in the middle of its set-up', () => {
  /** A "settings" page that is gone once its BEGIN IMMEDIATE has been answered: its transaction,
   *  and with it the database's write lock, stay open on the host's connection for that label. */
  async function pageGoneMidSetUp() {
    const lost = await openWindow(host.current, { label: 'settings', goAwayAfter: /^BEGIN IMMEDIATE$/ });
    void lost.db.initDatabase();
    await lost.wentAway;
  }

  async function settingSeenElsewhere(key: string): Promise<unknown> {
    const raw = await openRawDatabase(host.current, 'reader');
    return (await raw.select<{ value: string }>('SELECT value FROM settings WHERE key = $1', [key]))[0]?.value;
  }

  it('lets the main window write at once once the host let go of it, and its label set up again', async () => {
    const main = await openWindow(host.current, { label: 'main' });
    await main.db.initDatabase();
    await pageGoneMidSetUp();
    await host.current.forgetWindow('settings');

    // With the lock still held, this write would wait out the busy time-out and fail as locked.
    await main.settings.setSetting('language', 'en');

    const again = await openWindow(host.current, { label: 'settings' });
    await again.db.initDatabase();
    await again.settings.setSetting('clinic_name', 'Klinika Drita');
    expect(await settingSeenElsewhere('clinic_name')).toBe('Klinika Drita');
    expect(await settingSeenElsewhere('language')).toBe('en');
  });

  it.each([
    ['running the set-up', false],
    ['skipping the set-up of the marked file', true],
  ])('rolls back what the earlier page left open when the page loads again before the host let go, %s', async (_, skips) => {
    const main = await openWindow(host.current, { label: 'main' });
    await main.db.initDatabase();
    await pageGoneMidSetUp();

    // The new page reuses the connection that still holds the transaction.
    const again = await openWindow(host.current, { label: 'settings' });
    if (skips) again.db.skipSetUpOfMarkedFile();
    await again.db.initDatabase();
    await again.settings.setSetting('clinic_name', 'Klinika Drita');
    await main.settings.setSetting('language', 'en');
    expect(await settingSeenElsewhere('clinic_name')).toBe('Klinika Drita');
    expect(await settingSeenElsewhere('language')).toBe('en');
  });
});
