import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../data/testing/host';
import { openWindow, type WindowOptions } from '../data/testing/window';

const host = useSqlHost();

const status = { email: 'dr@example.com', scopes: ['openid', 'email', 'https://www.googleapis.com/auth/drive.file'] };

/** A window whose host answers the three account commands with `answers` (a value, or an Error
 *  whose message is the host's rejection text). */
async function moduleIn(answers: Record<string, unknown> = {}, options: WindowOptions = {}) {
  const window = await openWindow(host.current, {
    ...options,
    answerCommand: (name) => {
      if (!(name in answers)) return undefined;
      const answer = answers[name];
      return answer instanceof Error ? Promise.reject(answer.message) : Promise.resolve(answer);
    },
  });
  const { googleModule } = await import('./googleModule');
  return { window, google: googleModule };
}

describe('the Google module', () => {
  it('is one frozen namespace with the account, calendar and Drive functions, the options and the scope tests', async () => {
    const { google } = await moduleIn();
    expect(Object.isFrozen(google)).toBe(true);
    expect(Object.keys(google)).toEqual([
      'CALENDAR_SCOPE',
      'DRIVE_SCOPE',
      'createCalendarEventForSession',
      'deleteCalendarEvent',
      'getDriveBackupFrequencyDays',
      'getLastDriveBackupAt',
      'googleAccountStatus',
      'googleLogin',
      'googleLogout',
      'hasCalendarScope',
      'hasDriveScope',
      'isCalendarSyncEnabled',
      'isDriveBackupEnabled',
      'runDueDriveBackupIfNeeded',
      'setCalendarSyncEnabled',
      'setDriveBackupEnabled',
      'setDriveBackupFrequencyDays',
      'uploadDriveBackup',
    ]);
  });

  it('invokes each account command without arguments and passes its answer or error text unchanged', async () => {
    const { window, google } = await moduleIn({
      google_account_status: null,
      google_start_login: status,
      google_logout: new Error('Cannot autolaunch D-Bus without X11 $DISPLAY'),
    });
    await expect(google.googleAccountStatus()).resolves.toBeNull();
    await expect(google.googleLogin()).resolves.toEqual(status);
    await expect(google.googleLogout()).rejects.toBe('Cannot autolaunch D-Bus without X11 $DISPLAY');
    expect(window.hostCalls).toEqual([
      { name: 'google_account_status', args: {} },
      { name: 'google_start_login', args: {} },
      { name: 'google_logout', args: {} },
    ]);
  });

  it('tests the scopes as exact items, and null as no connection', async () => {
    const { google } = await moduleIn();
    expect(google.CALENDAR_SCOPE).toBe('https://www.googleapis.com/auth/calendar.events');
    expect(google.DRIVE_SCOPE).toBe('https://www.googleapis.com/auth/drive.file');
    const cases: [string[] | null, boolean, boolean][] = [
      [null, false, false],
      [[], false, false],
      [[google.CALENDAR_SCOPE, google.DRIVE_SCOPE], true, true],
      [[google.DRIVE_SCOPE.toUpperCase(), `${google.CALENDAR_SCOPE}.readonly`], false, false],
      [[`${google.CALENDAR_SCOPE} ${google.DRIVE_SCOPE}`], false, false],
    ];
    for (const [scopes, calendar, drive] of cases) {
      const connection = scopes === null ? null : { email: 'e', scopes };
      expect([google.hasCalendarScope(connection), google.hasDriveScope(connection)]).toEqual([calendar, drive]);
    }
  });

  it('reads the backup frequency as a number of days, one day when absent, empty, zero or not a number', async () => {
    const { window, google } = await moduleIn();
    expect(await google.getDriveBackupFrequencyDays()).toBe(1);
    const cases: [string, number][] = [
      ['', 1],
      ['0', 1],
      ['weekly', 1],
      ['7', 7],
      ['-2', -2],
      ['1.5', 1.5],
    ];
    for (const [stored, days] of cases) {
      await window.settings.setSetting('google_drive_backup_frequency_days', stored);
      expect(await google.getDriveBackupFrequencyDays()).toBe(days);
    }
    await google.setDriveBackupFrequencyDays(7);
    expect(await window.settings.getSetting('google_drive_backup_frequency_days')).toBe('7');
  });

  it('keeps the switches as "true" or "false", any other value off, and leaves them at logout', async () => {
    const { window, google } = await moduleIn({ google_logout: null });
    expect([await google.isCalendarSyncEnabled(), await google.isDriveBackupEnabled()]).toEqual([false, false]);
    await window.settings.setSetting('google_calendar_sync_enabled', 'TRUE');
    expect(await google.isCalendarSyncEnabled()).toBe(false);
    await google.setCalendarSyncEnabled(true);
    await google.setDriveBackupEnabled(true);
    await google.setDriveBackupFrequencyDays(7);
    await window.settings.setSetting('google_last_drive_backup_at', '2026-03-05T09:30:00.000Z');
    const before = await window.settings.getAllSettings();
    expect(before).toMatchObject({ google_calendar_sync_enabled: 'true', google_drive_backup_enabled: 'true' });

    await google.googleLogout();

    expect(await window.settings.getAllSettings()).toEqual(before);
    expect(await google.getLastDriveBackupAt()).toBe('2026-03-05T09:30:00.000Z');
    await google.setDriveBackupEnabled(false);
    expect(await window.settings.getSetting('google_drive_backup_enabled')).toBe('false');
  });
});
