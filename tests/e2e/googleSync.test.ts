// Calendar events and Drive backups end to end on the loopback build: fake Google servers on its
// fixed port, a private keyring holding a connection whose access token has expired, and the
// program in a time zone east of UTC.
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { byTestId, clickTestId, hasTestId, ONBOARDED, reload, runSql, selectRows, sleep, start, storeSettings, textOf, waitForTestId, readSetting } from './shell/page';
import { acceptMessageBox } from './shell/message-box';
import { openSettingsWindow } from './shell/settings-window';
import { REFRESHED_ACCESS_TOKEN, startFakeGoogle, type FakeGoogle, type RecordedRequest } from './support/fake-google';
import { invokeHost } from './support/host-invoke';
import { loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { secretLookup, secretStore } from './support/session-bus';
import { closeCurrentWindow } from './support/windows';

const clientId = '123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com';
const clientSecret = 'GOCSPX-TestSecretForLoopbackOnly000';
const refreshToken = '1//e2e-refresh-token';
const scope = 'openid email https://www.googleapis.com/auth/calendar.events https://www.googleapis.com/auth/drive.file';
const EVENTS = '/calendar/v3/calendars/primary/events';
const ISO = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

/** A connection whose access token expired long ago, as the sign-in stores it. */
const expiredRecord = JSON.stringify({ access_token: 'ya29.expired', refresh_token: refreshToken, expires_at: 1, email: 'dr@example.com', scope });

const CLINIC = {
  clinic_name: 'Klinika Shëndeti',
  address: 'Rruga e Kavajës 10',
  city: 'Tiranë',
  clinic_location_lat: '41.32750',
  clinic_location_lng: '19.8189',
  clinic_location_formatted_address: 'Rruga e Kavajës 10, 1001 Tiranë, Albania',
};

let google: FakeGoogle;
let app: LaunchedApp;
let driver: WebDriver;

beforeAll(async () => {
  google = await startFakeGoogle();
  app = await start({ program: loopbackProgramPath, keyring: true, tz: 'Europe/Tirane', language: 'en', settings: { ...ONBOARDED, ...CLINIC } });
  driver = app.driver;
});
afterAll(async () => {
  await app?.stop();
  await google?.stop();
});

const waitUntil = (what: string, test: () => Promise<boolean>, ms = 15_000) => driver.wait(test, ms, what);

/** Tomorrow's local date as the program's clock and zone see it, and the UTC instant of a wall-clock
 *  time on it. */
async function tomorrowAt(time: string): Promise<{ date: string; iso: (minutesLater: number) => string }> {
  const [date, startMs] = await driver.executeScript<[string, number]>(`
    const d = new Date();
    d.setDate(d.getDate() + 1);
    const pad = (n) => String(n).padStart(2, '0');
    const date = d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());
    const [h, m] = '${time}'.split(':').map(Number);
    return [date, new Date(d.getFullYear(), d.getMonth(), d.getDate(), h, m).getTime()];`);
  return { date, iso: (minutesLater) => new Date(startMs + minutesLater * 60_000).toISOString() };
}

async function book(date: string, time: string, patient: string, serviceId: number): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-schedule');
  await waitForTestId(driver, 'schedule-calendar');
  await clickTestId(driver, 'calendar-view-3day');
  await clickTestId(driver, `slot-${date}-${time}`);
  await waitForTestId(driver, 'schedule-visit-form');
  await byTestId(driver, 'schedule-visit-search').sendKeys(patient);
  await waitForTestId(driver, 'schedule-visit-results');
  await byTestId(driver, 'schedule-visit-search').sendKeys(Key.ARROW_DOWN, Key.ENTER);
  await waitForTestId(driver, 'schedule-visit-linked');
  await driver.executeScript(`
    const select = document.querySelector('[data-testid="schedule-visit-service"]');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, '${serviceId}');
    select.dispatchEvent(new Event('change', { bubbles: true }));`);
  await clickTestId(driver, 'schedule-visit-submit');
  await waitUntil('the booking form is still open', async () => !(await hasTestId(driver, 'schedule-visit-form')));
}

interface Part {
  headers: string;
  content: Buffer;
}

/** The parts of a multipart body, split at its boundary exactly as sent. */
function multipart(request: RecordedRequest): { boundary: string; parts: Part[]; closed: boolean } {
  const type = String(request.headers['content-type']);
  const boundary = /^multipart\/form-data; boundary=(.+)$/.exec(type)?.[1] ?? '';
  expect(boundary).not.toBe('');
  const delimiter = Buffer.from(`--${boundary}`);
  const body = request.body;
  const pieces: Buffer[] = [];
  let at = body.indexOf(delimiter);
  expect(at).toBe(0);
  while (at !== -1) {
    const next = body.indexOf(delimiter, at + delimiter.length);
    pieces.push(body.subarray(at + delimiter.length, next === -1 ? body.length : next));
    at = next;
  }
  const last = pieces.pop()!;
  const parts = pieces.map((piece) => {
    expect(piece.subarray(0, 2).toString()).toBe('\r\n');
    expect(piece.subarray(piece.length - 2).toString()).toBe('\r\n');
    const inner = piece.subarray(2, piece.length - 2);
    const split = inner.indexOf('\r\n\r\n');
    return { headers: inner.subarray(0, split).toString(), content: inner.subarray(split + 4) };
  });
  return { boundary, parts, closed: last.toString() === '--\r\n' };
}

/** Checks the upload's request and answers the backup document it carried. */
function checkUpload(request: RecordedRequest, bearer: string, fileName: string): string {
  expect([request.method, request.path, request.query]).toEqual(['POST', '/upload/drive/v3/files', 'uploadType=multipart']);
  expect(request.headers.authorization).toBe(`Bearer ${bearer}`);
  expect(request.headers.expect).toBeUndefined();
  const { parts, closed } = multipart(request);
  expect(closed).toBe(true);
  expect(parts.map((part) => part.headers)).toEqual([
    'Content-Disposition: form-data; name="metadata"\r\nContent-Type: application/json',
    'Content-Disposition: form-data; name="file"\r\nContent-Type: application/json',
  ]);
  expect(parts[0].content.toString()).toBe(`{"mimeType":"application/json","name":"${fileName}"}`);
  return parts[1].content.toString('utf8');
}

const fileNameOfToday = () => `sanvelora-backup-${new Date().toISOString().slice(0, 10)}.json`;

describe('calendar events and Drive backups with an expired token', () => {
  it('refreshes once, sends the event of a booking byte for byte and deletes it when the visit is cancelled', async () => {
    await secretStore(app.env, expiredRecord);
    await storeSettings(driver, { google_calendar_sync_enabled: 'true' });
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES (1, 'Provë', 'Testi', 'P-1', '1990-05-06', 'female', '+355 69 001', 'Tiranë')`,
    );
    await runSql(driver, `INSERT INTO services (name, price, duration_minutes) VALUES ('Kontroll', 20, 30)`);
    const [{ id: serviceId }] = await selectRows<{ id: number }>(driver, `SELECT id FROM services WHERE name = 'Kontroll'`);
    const { date, iso } = await tomorrowAt('11:30');

    await book(date, '11:30', 'Provë', serviceId);
    await waitUntil('no calendar event made', async () => google.requestsTo('create').length === 1);
    await waitUntil('the visit keeps no event id', async () => (await selectRows<{ google_event_id: string | null }>(driver, 'SELECT google_event_id FROM sessions'))[0]?.google_event_id === 'e2eevent1');

    const [refresh] = google.requestsTo('refresh');
    expect(google.requestsTo('refresh')).toHaveLength(1);
    expect(refresh.headers['content-type']).toBe('application/x-www-form-urlencoded');
    expect(refresh.body.toString()).toBe(
      `client_id=${clientId}&client_secret=${clientSecret}&refresh_token=1%2F%2Fe2e-refresh-token&grant_type=refresh_token`,
    );
    const [create] = google.requestsTo('create');
    expect([create.path, create.query]).toEqual([EVENTS, '']);
    expect(create.headers.authorization).toBe(`Bearer ${REFRESHED_ACCESS_TOKEN}`);
    expect(create.headers['content-type']).toBe('application/json');
    expect(create.body.toString('utf8')).toBe(
      '{"summary":"Provë Testi — Kontroll",' +
        '"location":"Klinika Shëndeti, Rruga e Kavajës 10, Tiranë, 41.3275,19.8189",' +
        `"start":{"dateTime":"${iso(0)}","timeZone":"Europe/Tirane"},` +
        `"end":{"dateTime":"${iso(30)}","timeZone":"Europe/Tirane"}}`,
    );
    // The refreshed token is stored; the refresh token, e-mail and scopes stay as they were.
    const stored = JSON.parse((await secretLookup(app.env)) ?? '{}');
    expect(stored).toMatchObject({ access_token: REFRESHED_ACCESS_TOKEN, refresh_token: refreshToken, email: 'dr@example.com', scope });
    expect(stored.expires_at).toBeGreaterThan(Date.now() / 1000 + 3000);

    await clickTestId(driver, `chip-${date}-11:30`);
    await clickTestId(driver, 'session-popover-cancel');
    await waitUntil('no event deleted', async () => google.requestsTo('delete').length === 1);
    const [remove] = google.requestsTo('delete');
    expect([remove.path, remove.query, remove.body.length]).toEqual([`${EVENTS}/e2eevent1`, '', 0]);
    expect(remove.headers.authorization).toBe(`Bearer ${REFRESHED_ACCESS_TOKEN}`);
    await waitUntil('the event id is still kept', async () => (await selectRows<{ google_event_id: string | null }>(driver, 'SELECT google_event_id FROM sessions'))[0]?.google_event_id === null);
    expect(google.requestsTo('refresh')).toHaveLength(1);
  });

  it('backs up from the settings window: both parts byte for byte, then "Last backup:", and tells a failure', async () => {
    await storeSettings(driver, { google_drive_backup_enabled: 'true' });
    await openSettingsWindow(app);
    await clickTestId(driver, 'settings-nav-google');
    await waitForTestId(driver, 'google-backup-now');
    expect(await textOf(driver, 'google-connected-as')).toBe('Connected as dr@example.com');
    expect(await textOf(driver, 'google-last-backup')).toBe('No backup yet.');

    const clicked = Date.now();
    await clickTestId(driver, 'google-backup-now');
    await waitUntil('no "Last backup:"', async () => ((await textOf(driver, 'google-last-backup')) ?? '').startsWith('Last backup: '));
    expect(google.requestsTo('upload')).toHaveLength(1);
    const document = checkUpload(google.requestsTo('upload')[0], REFRESHED_ACCESS_TOKEN, fileNameOfToday());
    const backup = JSON.parse(document);
    expect(document).toBe(JSON.stringify(backup));
    expect(backup).toMatchObject({ app: 'sanvelora-v2', version: expect.any(String) });
    expect(Date.parse(backup.exportedAt)).toBeGreaterThanOrEqual(clicked - 1000);
    expect(backup.data.patients).toEqual(await selectRows(driver, 'SELECT * FROM patients ORDER BY id'));
    expect(backup.data.sessions).toEqual(await selectRows(driver, 'SELECT * FROM sessions ORDER BY id'));
    expect(document).toContain('"first_name":"Provë"');
    const stamped = await readSetting(driver, 'google_last_drive_backup_at');
    expect(stamped).toMatch(ISO);

    google.script('upload', { status: 401, body: '{\n  "error": {\n    "code": 401,\n    "message": "Invalid Credentials"\n  }\n}' });
    await clickTestId(driver, 'google-backup-now');
    expect(await acceptMessageBox(driver)).toBe('Backup to Google Drive failed. Please try again.');
    expect(google.requestsTo('upload')).toHaveLength(2);
    expect(await readSetting(driver, 'google_last_drive_backup_at')).toBe(stamped);
    expect(await textOf(driver, 'google-last-backup')).toMatch(/^Last backup: /);
    await closeCurrentWindow(driver, 'settings');
    await driver.switchTo().window('main');
  });

  it('makes the scheduled backup on the start after it fell due, once a day', async () => {
    const twoDaysAgo = new Date(Date.now() - 2 * 86_400_000).toISOString();
    await storeSettings(driver, { google_last_drive_backup_at: twoDaysAgo, google_drive_backup_frequency_days: '1' });
    const before = google.requestsTo('upload').length;
    const started = Date.now();
    await reload(driver);
    await waitUntil('no scheduled upload', async () => google.requestsTo('upload').length === before + 1, 30_000);
    await waitUntil('the backup time is not stamped', async () => (await readSetting(driver, 'google_last_drive_backup_at')) !== twoDaysAgo);
    const stamped = (await readSetting(driver, 'google_last_drive_backup_at'))!;
    expect(Date.parse(stamped)).toBeGreaterThanOrEqual(started);
    const document = checkUpload(google.requestsTo('upload')[before], REFRESHED_ACCESS_TOKEN, fileNameOfToday());
    expect(JSON.parse(document).data.patients).toHaveLength(1);

    await reload(driver);
    await waitForTestId(driver, 'nav-sidebar-home');
    await sleep(3000);
    expect(google.requestsTo('upload')).toHaveLength(before + 1);
    expect(await readSetting(driver, 'google_last_drive_backup_at')).toBe(stamped);
  });
});

describe("the commands' failure texts from Google's replies", () => {
  const invoke = (name: string, args: Record<string, unknown> = {}) => invokeHost(driver, name, args);
  const upload = () => invoke('google_upload_drive_backup', { filename: 'x.json', jsonBytes: [123, 125] });
  const create = () => invoke('google_create_calendar_event', { title: 'T', startIso: '2026-01-01T10:00:00.000Z', endIso: '2026-01-01T10:30:00.000Z' });
  const remove = (eventId: string) => invoke('google_delete_calendar_event', { eventId });

  it.each<[string, () => void, () => Promise<unknown>, unknown]>([
    [
      'a Drive 401 with a multi-line body: the body verbatim',
      () => google.script('upload', { status: 401, body: '{\n  "error": "unauthorized"\n}\n' }),
      upload,
      { ok: false, error: 'drive upload failed: {\n  "error": "unauthorized"\n}\n' },
    ],
    ['a Drive 500 with an unreadable body: the prefix alone', () => google.script('upload', { status: 500, body: 'partial', unreadable: true }), upload, { ok: false, error: 'drive upload failed: ' }],
    [
      'a create 400: the body',
      () => google.script('create', { status: 400, body: '{"error":{"code":400,"message":"Bad Request"}}' }),
      create,
      { ok: false, error: 'failed to create calendar event: {"error":{"code":400,"message":"Bad Request"}}' },
    ],
    ['a delete 404: success', () => google.script('delete', { status: 404, body: 'Not Found' }), () => remove('gone'), { ok: true, value: null }],
    ['a delete 410: success', () => google.script('delete', { status: 410, body: '{"error":"deleted"}' }), () => remove('gone'), { ok: true, value: null }],
    ['a delete 204: success', () => google.script('delete', { status: 204 }), () => remove('e1'), { ok: true, value: null }],
    ['a delete 403: its prefix', () => google.script('delete', { status: 403, body: 'Forbidden' }), () => remove('e1'), { ok: false, error: 'failed to delete calendar event: Forbidden' }],
  ])('%s', async (_, scriptIt, call, expected) => {
    scriptIt();
    expect(await call()).toMatchObject(expected as object);
  });

  it('percent-encodes the event id as one path segment', async () => {
    expect(await remove('a/b c?d')).toEqual({ ok: true, value: null });
    expect(google.requestsTo('delete').at(-1)!.path).toBe(`${EVENTS}/a%2Fb%20c%3Fd`);
  });

  it('answers a refused refresh with its prefix, and "not_connected" without any request when nothing is stored', async () => {
    await secretStore(app.env, expiredRecord);
    google.script('refresh', { status: 400, body: '' });
    expect(await upload()).toMatchObject({ ok: false, error: 'token refresh failed: ' });
    expect(JSON.parse((await secretLookup(app.env)) ?? '{}').access_token).toBe('ya29.expired');

    expect(await invoke('google_logout')).toEqual({ ok: true, value: null });
    const seen = google.requests.length;
    for (const call of [upload, create, () => remove('e1')]) expect(await call()).toMatchObject({ ok: false, error: 'not_connected' });
    expect(google.requests).toHaveLength(seen);
  });
});
