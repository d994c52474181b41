import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useSqlHost } from '../data/testing/host';
import { isDriveBackupDue } from './driveBackupDue';
import { account, CALENDAR, DRIVE, googleWindow, type GoogleAnswers } from './testing/googleWindow';

const host = useSqlHost();
let warnings: unknown[][];
let errors: unknown[][];
let alerts: string[];

beforeEach(() => {
  warnings = [];
  errors = [];
  alerts = [];
  vi.spyOn(console, 'warn').mockImplementation((...items: unknown[]) => void warnings.push(items));
  vi.spyOn(console, 'error').mockImplementation((...items: unknown[]) => void errors.push(items));
  vi.stubGlobal('window', { alert: (text: string) => void alerts.push(text) });
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

const DAY = 86_400_000;
const LAST = '2026-03-05T09:30:00.000Z';
const last = Date.parse(LAST);

describe('isDriveBackupDue', () => {
  it.each<[string | null, number, number, boolean]>([
    [null, 1, last, true],
    ['', 7, last, true],
    ['not a time', 1, last, true],
    [LAST, 1, last + DAY, true],
    [LAST, 1, last + DAY - 1, false],
    [LAST, 7, last + 7 * DAY, true],
    [LAST, 7, last + 7 * DAY - 1, false],
    [LAST, 7, last + DAY, false],
    [LAST, 1.5, last + 1.5 * DAY, true],
    ['2026-03-05 09:30:00', 1, last + DAY, true],
    ['2026-03-05 09:30:00', 1, last + DAY - 1, false],
    [LAST, 1, last - DAY, false],
  ])('with the last backup %j, every %d days, at %d: %s', (stored, days, now, due) => {
    expect(isDriveBackupDue(stored, days, now)).toBe(due);
  });
});

const ON = { google_drive_backup_enabled: 'true' };

/** A window whose clock reads `at` and moves on by a minute once the upload has been answered. */
async function backupWindow(
  answers: GoogleAnswers,
  settings: Record<string, string>,
  at = last + DAY,
  options: Parameters<typeof googleWindow>[3] = {},
) {
  let clock = at;
  const uploads: unknown[] = [];
  const scripted: GoogleAnswers = {
    google_account_status: account(DRIVE),
    google_upload_drive_backup: (args: unknown) => {
      uploads.push(args);
      clock += 60_000;
      return 'file-1';
    },
    ...answers,
  };
  const opened = await googleWindow(host.current, scripted, settings, options);
  opened.window.time.setClock(() => clock);
  return { ...opened, uploads };
}

const decoded = (args: unknown) => new TextDecoder().decode((args as { jsonBytes: Uint8Array }).jsonBytes);

describe('runDueDriveBackupIfNeeded', () => {
  it('uploads the compact export named after the UTC date, then stamps the time taken after the upload', async () => {
    const { window, google, uploads } = await backupWindow({}, { ...ON, google_last_drive_backup_at: LAST });
    await window.settings.setSetting('clinic_name', 'Klinika Shëndeti');
    const db = await window.db.getDb();
    await db.execute(`INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city) VALUES ('Provë', 'Testi', 'P-1', '1990-05-06', 'female', '069', 'Tiranë')`);
    const { exportAllData } = await import('../data');
    const expected = JSON.stringify(await exportAllData());

    await google.runDueDriveBackupIfNeeded();

    expect(uploads).toHaveLength(1);
    expect((uploads[0] as { filename: string }).filename).toBe('sanvelora-backup-2026-03-06.json');
    expect(decoded(uploads[0])).toBe(expected);
    expect(JSON.parse(expected).data.patients).toHaveLength(1);
    expect(await google.getLastDriveBackupAt()).toBe('2026-03-06T09:31:00.000Z');
    expect(warnings).toEqual([]);
  });

  it.each<[string, Record<string, string>, GoogleAnswers, string[]]>([
    ['the backup is off, without asking the account', { google_drive_backup_enabled: 'false' }, {}, []],
    ['the account lacks the Drive scope', ON, { google_account_status: account(CALENDAR) }, ['google_account_status']],
    ['no account is connected', ON, { google_account_status: null }, ['google_account_status']],
    ['the interval has not passed', { ...ON, google_last_drive_backup_at: '2026-03-05T09:30:00.001Z' }, {}, ['google_account_status']],
    ['a week has not passed', { ...ON, google_last_drive_backup_at: LAST, google_drive_backup_frequency_days: '7' }, {}, ['google_account_status']],
  ])('does nothing when %s', async (_, settings, answers, asked) => {
    const { google, googleCalls } = await backupWindow(answers, settings);
    await google.runDueDriveBackupIfNeeded();
    expect(googleCalls().map((call) => call.name)).toEqual(asked);
    expect(await google.getLastDriveBackupAt()).toBe(settings.google_last_drive_backup_at ?? null);
    expect(warnings).toEqual([]);
    expect([errors, alerts]).toEqual([[], []]);
  });

  it.each<[string, string | undefined]>([
    ['never backed up', undefined],
    ['an unreadable last time', 'yesterday'],
  ])('is due when %s', async (_, stored) => {
    const { google, uploads } = await backupWindow({}, stored === undefined ? ON : { ...ON, google_last_drive_backup_at: stored });
    await google.runDueDriveBackupIfNeeded();
    expect(uploads).toHaveLength(1);
    expect(await google.getLastDriveBackupAt()).toBe('2026-03-06T09:31:00.000Z');
  });

  it.each<[string, GoogleAnswers]>([
    ['the upload fails', { google_upload_drive_backup: new Error('drive upload failed: {\n  "error": "invalid_grant"\n}') }],
    ['the account status fails', { google_account_status: new Error('missing field `scope`') }],
  ])('keeps the last time, logs the error and tells the user once when %s', async (_, answers) => {
    const { google } = await backupWindow(answers, { ...ON, google_last_drive_backup_at: LAST });
    await expect(google.runDueDriveBackupIfNeeded()).resolves.toBeUndefined();
    expect(await google.getLastDriveBackupAt()).toBe(LAST);
    const error = Object.values(answers)[0] as Error;
    expect(errors).toEqual([['[google] a write failed:', error.message]]);
    expect(alerts).toEqual(['Rezervimi i planifikuar në Google Drive dështoi. Do të provohet përsëri herën tjetër që hapet programi.']);
  });
});

describe('runDueDriveBackupIfNeeded on data that cannot be read or written', () => {
  it('only logs, and asks nothing of the account, when the settings cannot be read', async () => {
    let failing = false;
    const failQuery = { pattern: /FROM settings WHERE key/, error: 'database or disk is full', active: () => failing };
    const { google, googleCalls } = await backupWindow({}, ON, last + DAY, { failQuery });
    failing = true;
    await google.runDueDriveBackupIfNeeded();
    expect(googleCalls()).toEqual([]);
    expect(warnings).toEqual([['[google] scheduled Drive backup failed:', 'database or disk is full']]);
    expect([errors, alerts]).toEqual([[], []]);
  });

  it('tells that the backup went out but its time was not stored when the stamp fails', async () => {
    let failing = false;
    const failQuery = { pattern: /^INSERT INTO settings/, error: 'attempt to write a readonly database', active: () => failing };
    const { google, uploads } = await backupWindow({}, { ...ON, google_last_drive_backup_at: LAST }, last + DAY, { failQuery });
    failing = true;
    await google.runDueDriveBackupIfNeeded();
    expect(uploads).toHaveLength(1);
    expect(await google.getLastDriveBackupAt()).toBe(LAST);
    expect(errors).toEqual([['[google] a write failed:', 'attempt to write a readonly database']]);
    expect(alerts).toEqual([
      'Rezervimi i planifikuar u ruajt në Google Drive, por koha e tij nuk u ruajt, prandaj një tjetër do të bëhet herën tjetër që hapet programi.',
    ]);
  });
});

describe('uploadDriveBackup', () => {
  it('sends the text as UTF-8 bytes under the UTC date of now and answers the file id or the host text', async () => {
    // 23:30 on 5 March in UTC is already 6 March east of it: the name keeps the UTC date.
    const { window, google, googleCalls, uploads } = await backupWindow({}, {}, Date.parse('2026-03-05T23:30:00.000Z'));
    expect(await google.uploadDriveBackup('{"a":"ë—"}')).toBe('file-1');
    expect(await google.uploadDriveBackup('')).toBe('file-1');
    expect(googleCalls().map((call) => call.name)).toEqual(['google_upload_drive_backup', 'google_upload_drive_backup']);
    expect(uploads).toEqual([
      { filename: 'sanvelora-backup-2026-03-05.json', jsonBytes: new Uint8Array([123, 34, 97, 34, 58, 34, 0xc3, 0xab, 0xe2, 0x80, 0x94, 34, 125]) },
      { filename: 'sanvelora-backup-2026-03-05.json', jsonBytes: new Uint8Array() },
    ]);
    expect(await window.settings.getSetting('google_last_drive_backup_at')).toBeNull();

    const failing = await backupWindow({ google_upload_drive_backup: new Error('drive upload failed: ') }, {});
    await expect(failing.google.uploadDriveBackup('{}')).rejects.toBe('drive upload failed: ');
  });
});
