// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { GoogleSection } from './GoogleSection';
import { initialSettingsState, type SettingsScreenState, type SettingsStateChange } from './settingsState';

const CALENDAR = 'https://www.googleapis.com/auth/calendar.events';
const DRIVE = 'https://www.googleapis.com/auth/drive.file';

// The Google module's host commands and settings, and the data store's export and settings.
const fake = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  login: null as null | (() => Promise<{ email: string; scopes: string[] }>),
  logout: async () => undefined as void,
  upload: async (_text: string) => 'file-1',
  uploads: [] as string[],
  logins: 0,
  refuseWrites: false,
}));

/** A setting written by the Google module, unless writes are refused. */
async function storeOption(key: string, value: string): Promise<void> {
  if (fake.refuseWrites) throw 'attempt to write a readonly database';
  fake.settings.set(key, value);
}
vi.mock('../online/googleModule', async (original) => {
  const { googleModule } = await original<typeof import('../online/googleModule')>();
  return {
    googleModule: {
      ...googleModule,
      googleLogin: () => {
        fake.logins += 1;
        return fake.login!();
      },
      googleLogout: () => fake.logout(),
      setCalendarSyncEnabled: (on: boolean) => storeOption('google_calendar_sync_enabled', String(on)),
      setDriveBackupEnabled: (on: boolean) => storeOption('google_drive_backup_enabled', String(on)),
      setDriveBackupFrequencyDays: (days: number) => storeOption('google_drive_backup_frequency_days', String(days)),
      uploadDriveBackup: (text: string) => {
        fake.uploads.push(text);
        return fake.upload(text);
      },
    },
  };
});
vi.mock('../data', async () => ({
  nowIso: (await vi.importActual<typeof import('../data')>('../data')).nowIso,
  exportAllData: async () => ({ version: '5.0', app: 'sanvelora-v2', data: { patients: [{ id: 1, first_name: 'Provë' }] } }),
  setSetting: async (key: string, value: string) => void fake.settings.set(key, value),
}));

let alerts: string[];
let record: SettingsScreenState;

beforeEach(async () => {
  await i18n.changeLanguage('en');
  Object.assign(fake, { settings: new Map(), login: null, uploads: [], logins: 0, refuseWrites: false });
  fake.logout = async () => undefined;
  fake.upload = async () => 'file-1';
  alerts = [];
  window.alert = (message?: unknown) => void alerts.push(String(message));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function Harness({ start }: { start: Partial<SettingsScreenState> }) {
  const [state, setRecord] = useState(() => ({ ...initialSettingsState(), ...start }));
  record = state;
  const setState = (change: SettingsStateChange) => setRecord((current) => ({ ...current, ...(typeof change === 'function' ? change(current) : change) }));
  return <GoogleSection state={state} setState={setState} />;
}

const account = (...scopes: string[]) => ({ email: 'dr@example.com', scopes: ['openid', 'email', ...scopes] });
const show = (start: Partial<SettingsScreenState>) => renderInTheme(<Harness start={start} />);
const shown = (id: string) => screen.queryByTestId(id) !== null;
const disabled = (id: string) => (screen.getByTestId(id) as HTMLButtonElement).disabled;
const text = (id: string) => screen.getByTestId(id).textContent;
const click = (id: string) => fireEvent.click(screen.getByTestId(id));

/** A sign-in that waits until the test ends it. */
function heldLogin() {
  let end!: (outcome: { email: string; scopes: string[] } | Error) => void;
  fake.login = () => new Promise((resolve, reject) => (end = (outcome) => (outcome instanceof Error ? reject(outcome) : resolve(outcome))));
  return (outcome: { email: string; scopes: string[] } | Error) => act(async () => end(outcome));
}

describe('the Google section', () => {
  it('offers the connection without an account, and shows the account once connected', async () => {
    show({});
    expect(text('google-not-connected')).toContain('Connect your Google account');
    expect(text('google-connect')).toBe('Connect Google Account');
    const end = heldLogin();
    click('google-connect');
    await waitFor(() => expect(text('google-connect')).toBe('Connecting…'));
    expect(disabled('google-connect')).toBe(true);
    await end(account(CALENDAR, DRIVE));
    expect(text('google-connected-as')).toBe('Connected as dr@example.com');
    expect(record.connecting).toBe(false);
  });

  it('tells a failed sign-in in the message box and keeps the account as it was', async () => {
    show({});
    fake.login = async () => Promise.reject('login timed out — no response from browser');
    click('google-connect');
    await waitFor(() => expect(alerts).toEqual(['Could not connect to Google. Please try again.']));
    await waitFor(() => expect(disabled('google-connect')).toBe(false));
    expect(record.account).toBeNull();
  });

  it.each<[string, string[], boolean, boolean, boolean, boolean, boolean]>([
    // scopes, calendar on, drive on → calendar warning, drive warning, "Backup now" enabled
    ['both scopes, both switches on', [CALENDAR, DRIVE], true, true, false, false, true],
    ['only the Drive scope and the calendar switch on', [DRIVE], true, true, true, false, true],
    ['no Drive scope and the Drive switch on', [CALENDAR], false, true, false, true, false],
    ['no scope, both switches off', [], false, false, false, false, false],
    ['no scope, both switches on', [], true, true, true, true, false],
  ])('with %s shows the warnings and the backup button as the scopes allow', async (_, scopes, calendarSync, driveBackup, calendarWarning, driveWarning, backupEnabled) => {
    show({ account: account(...scopes), calendarSync, driveBackup });
    expect([shown('google-scope-warning-calendar'), shown('google-scope-warning-drive')]).toEqual([calendarWarning, driveWarning]);
    expect(shown('google-frequency-daily')).toBe(driveBackup);
    expect(shown('google-last-backup')).toBe(driveBackup);
    if (driveBackup) expect(disabled('google-backup-now')).toBe(!backupEnabled);
    else expect(shown('google-backup-now')).toBe(false);
  });

  it.each<[number, string, string]>([
    [1, 'filled', 'outline'],
    [7, 'outline', 'filled'],
    [3, 'outline', 'outline'],
  ])('marks the frequency of %d days as daily %s and weekly %s', async (backupFrequencyDays, daily, weekly) => {
    show({ account: account(DRIVE), driveBackup: true, backupFrequencyDays });
    expect([screen.getByTestId('google-frequency-daily').dataset.variant, screen.getByTestId('google-frequency-weekly').dataset.variant]).toEqual([daily, weekly]);
  });

  it('shows each switch and frequency at once and stores it', async () => {
    show({ account: account(CALENDAR, DRIVE) });
    fireEvent.click(screen.getByTestId('google-calendar-switch'));
    fireEvent.click(screen.getByTestId('google-drive-switch'));
    await waitFor(() => expect(shown('google-frequency-weekly')).toBe(true));
    click('google-frequency-weekly');
    await waitFor(() => expect(screen.getByTestId('google-frequency-weekly').dataset.variant).toBe('filled'));
    expect(record).toMatchObject({ calendarSync: true, driveBackup: true, backupFrequencyDays: 7 });
    expect(Object.fromEntries(fake.settings)).toEqual({
      google_calendar_sync_enabled: 'true',
      google_drive_backup_enabled: 'true',
      google_drive_backup_frequency_days: '7',
    });
    fireEvent.click(screen.getByTestId('google-drive-switch'));
    await waitFor(() => expect(shown('google-frequency-weekly')).toBe(false));
    expect(shown('google-backup-now')).toBe(false);
    expect(fake.settings.get('google_drive_backup_enabled')).toBe('false');
  });

  it.each([
    ['the calendar switch', 'google-calendar-switch', { calendarSync: false }],
    ['the Drive switch', 'google-drive-switch', { driveBackup: false }],
    ['the backup frequency', 'google-frequency-weekly', { backupFrequencyDays: 1 }],
  ])('tells that %s could not be stored, and shows the stored value again', async (_, control, shownAfter) => {
    show({ account: account(CALENDAR, DRIVE), driveBackup: control === 'google-frequency-weekly' });
    fake.refuseWrites = true;
    fireEvent.click(screen.getByTestId(control));
    await waitFor(() => expect(alerts).toEqual(['Failed to save changes. Please try again.']));
    await waitFor(() => expect(record).toMatchObject(shownAfter));
    expect(fake.settings.size).toBe(0);
  });

  it('busies both "Grant access" buttons during one sign-in and takes the scopes it granted', async () => {
    show({ account: account(), calendarSync: true, driveBackup: true });
    const end = heldLogin();
    click('google-grant-drive');
    await waitFor(() => expect([disabled('google-grant-calendar'), disabled('google-grant-drive')]).toEqual([true, true]));
    expect([text('google-grant-calendar'), text('google-grant-drive')]).toEqual(['Requesting…', 'Requesting…']);
    expect(disabled('google-disconnect')).toBe(false);
    await end(account(DRIVE));
    expect(shown('google-scope-warning-drive')).toBe(false);
    expect(text('google-grant-calendar')).toBe('Grant access');
    expect(disabled('google-backup-now')).toBe(false);
  });

  it('disconnects, keeps the switches, and shows them as they were on reconnecting', async () => {
    show({ account: account(CALENDAR, DRIVE), calendarSync: true, driveBackup: true, backupFrequencyDays: 7, lastBackupAt: '2026-03-05T09:30:00.000Z' });
    click('google-disconnect');
    await waitFor(() => expect(shown('google-not-connected')).toBe(true));
    expect(record).toMatchObject({ calendarSync: true, driveBackup: true, backupFrequencyDays: 7, lastBackupAt: '2026-03-05T09:30:00.000Z' });
    expect(fake.settings.size).toBe(0);
    fake.login = async () => account(CALENDAR, DRIVE);
    click('google-connect');
    await waitFor(() => expect(shown('google-connected')).toBe(true));
    expect((screen.getByTestId('google-calendar-switch') as HTMLInputElement).checked).toBe(true);
    expect(screen.getByTestId('google-frequency-weekly').dataset.variant).toBe('filled');
  });

  it('stays connected when the sign-out fails, and says so', async () => {
    show({ account: account(CALENDAR) });
    fake.logout = async () => Promise.reject('Cannot autolaunch D-Bus without X11 $DISPLAY');
    click('google-disconnect');
    await waitFor(() => expect(disabled('google-disconnect')).toBe(false));
    expect(shown('google-connected')).toBe(true);
    expect(alerts).toEqual(['Could not disconnect the Google account. Please try again.']);
  });

  it('backs up the compact export at once and replaces "No backup yet." with the new time', async () => {
    show({ account: account(DRIVE), driveBackup: true });
    expect(text('google-last-backup')).toBe('No backup yet.');
    let finish!: () => void;
    fake.upload = () => new Promise((resolve) => (finish = () => resolve('file-1')));
    click('google-backup-now');
    await waitFor(() => expect(text('google-backup-now')).toBe('Backing up…'));
    expect(disabled('google-backup-now')).toBe(true);
    await act(async () => finish());
    expect(fake.uploads).toEqual(['{"version":"5.0","app":"sanvelora-v2","data":{"patients":[{"id":1,"first_name":"Provë"}]}}']);
    const stamped = fake.settings.get('google_last_drive_backup_at')!;
    expect(stamped).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    expect(Math.abs(Date.parse(stamped) - Date.now())).toBeLessThan(5_000);
    expect(record.lastBackupAt).toBe(stamped);
    expect(text('google-last-backup')).toBe(`Last backup: ${new Date(stamped).toLocaleString()}`);
    expect(text('google-backup-now')).toBe('Backup now');
  });

  it('tells a failed backup and keeps the last time and its setting', async () => {
    show({ account: account(DRIVE), driveBackup: true, lastBackupAt: '2026-03-05T09:30:00.000Z' });
    fake.upload = async () => Promise.reject('drive upload failed: {\n  "error": "unauthorized"\n}');
    click('google-backup-now');
    await waitFor(() => expect(alerts).toEqual(['Backup to Google Drive failed. Please try again.']));
    expect(record.lastBackupAt).toBe('2026-03-05T09:30:00.000Z');
    expect(fake.settings.has('google_last_drive_backup_at')).toBe(false);
    await waitFor(() => expect(disabled('google-backup-now')).toBe(false));
  });
});
