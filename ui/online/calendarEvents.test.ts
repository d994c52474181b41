import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useSqlHost } from '../data/testing/host';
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

const NOT_CREATED = 'Një vizitë e planifikuar nuk u shtua në Kalendarin Google.';
const NOT_REMOVED = 'Një vizitë e anuluar nuk u hoq nga Kalendari Google. Ju lutemi hiqeni atje.';

const SYNC_ON = { google_calendar_sync_enabled: 'true' };
const booking = { patientName: 'Provë Testi', serviceName: 'Kontroll', scheduledAt: '2025-03-14T08:30', durationMinutes: null };

function connected(extra: GoogleAnswers = {}): GoogleAnswers {
  return { google_account_status: account(CALENDAR), google_create_calendar_event: 'evt-1', ...extra };
}

describe('createCalendarEventForSession', () => {
  it.each<[string, Record<string, string>, GoogleAnswers, string[]]>([
    ['calendar events are off, without asking the account', {}, connected(), []],
    ['calendar events are switched on otherwise than "true"', { google_calendar_sync_enabled: 'TRUE' }, connected(), []],
    ['no account is connected', SYNC_ON, connected({ google_account_status: null }), ['google_account_status']],
    ['the account lacks the calendar scope', SYNC_ON, connected({ google_account_status: account(DRIVE) }), ['google_account_status']],
  ])('makes no event when %s', async (_, settings, answers, asked) => {
    const { google, googleCalls } = await googleWindow(host.current, answers, settings);
    expect(await google.createCalendarEventForSession(booking)).toBeNull();
    expect(googleCalls().map((call) => call.name)).toEqual(asked);
    expect(warnings).toEqual([]);
    expect([errors, alerts]).toEqual([[], []]);
  });

  it('makes the event with the title, the clinic as its place, and the instants in UTC, and answers its id', async () => {
    const { google, googleCalls } = await googleWindow(host.current, connected(), { ...SYNC_ON, clinic_name: 'Klinika Shëndeti', city: 'Tiranë' });
    expect(await google.createCalendarEventForSession({ ...booking, durationMinutes: 45 })).toBe('evt-1');
    const [, create] = googleCalls();
    expect(create.name).toBe('google_create_calendar_event');
    expect(create.args).toEqual({
      title: 'Provë Testi — Kontroll',
      description: null,
      location: 'Klinika Shëndeti, Tiranë',
      startIso: expect.stringMatching(/^2025-03-14T\d\d:30:00\.000Z$/),
      endIso: expect.stringMatching(/^2025-03-1\dT\d\d:15:00\.000Z$/),
    });
    const { startIso, endIso } = create.args as { startIso: string; endIso: string };
    expect(Date.parse(endIso) - Date.parse(startIso)).toBe(45 * 60_000);
  });

  it.each<[string, string | null, number | null | undefined, string, number]>([
    ['a service', 'Kontroll', undefined, 'Provë Testi — Kontroll', 30],
    ['no service', null, null, 'Provë Testi', 30],
    ['an empty service name', '', 0, 'Provë Testi', 0],
    ['a service name with blanks of its own', ' Vaksinë ', 90, 'Provë Testi —  Vaksinë ', 90],
  ])('titles a visit with %s', async (_, serviceName, durationMinutes, title, minutes) => {
    const { google, googleCalls } = await googleWindow(host.current, connected(), SYNC_ON);
    const input = { patientName: 'Provë Testi', serviceName, scheduledAt: '2025-03-14T08:30' } as Parameters<typeof google.createCalendarEventForSession>[0];
    if (durationMinutes !== undefined) input.durationMinutes = durationMinutes;
    await google.createCalendarEventForSession(input);
    const args = googleCalls()[1].args as { title: string; startIso: string; endIso: string };
    expect(args.title).toBe(title);
    expect(Date.parse(args.endIso) - Date.parse(args.startIso)).toBe(minutes * 60_000);
  });

  const LOCATION = { clinic_location_lat: '41.3300', clinic_location_lng: '19.8200', clinic_location_formatted_address: 'Rruga e Kavajës 10, Tiranë' };
  it.each<[string, Record<string, string>, string | null]>([
    ['nothing stored', {}, null],
    ['empty details', { clinic_name: '', address: '', city: '' }, null],
    ['name, address and city', { clinic_name: 'Klinika', address: 'Rr. Myslym Shyri 5', city: 'Tiranë' }, 'Klinika, Rr. Myslym Shyri 5, Tiranë'],
    ['an empty address between name and city', { clinic_name: 'Klinika', address: '', city: 'Durrës' }, 'Klinika, Durrës'],
    ['only a confirmed location', LOCATION, 'Rruga e Kavajës 10, Tiranë, 41.33,19.82'],
    ['details and a location', { ...LOCATION, clinic_name: 'Klinika', city: 'Tiranë' }, 'Klinika, Tiranë, 41.33,19.82'],
    ['negative and whole coordinates', { ...LOCATION, clinic_location_lat: '-33.8650', clinic_location_lng: '151.0' }, 'Rruga e Kavajës 10, Tiranë, -33.865,151'],
    ['a location without its address', { clinic_name: 'Klinika', clinic_location_lat: '41.33', clinic_location_lng: '19.82' }, 'Klinika'],
  ])('places the event from %s', async (_, settings, location) => {
    const { google, googleCalls } = await googleWindow(host.current, connected(), { ...SYNC_ON, ...settings });
    await google.createCalendarEventForSession(booking);
    expect((googleCalls()[1].args as { location: unknown }).location).toBe(location);
  });

  it.each(['', 'tomorrow', '2025-02-30T08:30', '2025-03-14T24:00'])('makes no event for the unreadable time %j', async (scheduledAt) => {
    const { google, googleCalls } = await googleWindow(host.current, connected(), SYNC_ON);
    expect(await google.createCalendarEventForSession({ ...booking, scheduledAt })).toBeNull();
    expect(googleCalls().map((call) => call.name)).toEqual(['google_account_status']);
  });

  it.each<[string, GoogleAnswers]>([
    ['the account status fails', connected({ google_account_status: new Error('missing field `scope`') })],
    ['the create command fails', connected({ google_create_calendar_event: new Error('failed to create calendar event: {"error":{"code":400}}') })],
  ])('answers null, logs the error and tells the user when %s', async (_, answers) => {
    const { google } = await googleWindow(host.current, answers, SYNC_ON);
    expect(await google.createCalendarEventForSession(booking)).toBeNull();
    const error = Object.values(answers).find((answer) => answer instanceof Error) as Error;
    expect(errors).toEqual([['[google] a write failed:', error.message]]);
    expect(alerts).toEqual([NOT_CREATED]);
  });

  it('answers null and tells the user when the calendar switch cannot be read', async () => {
    const { window, google, googleCalls } = await googleWindow(host.current, connected(), SYNC_ON);
    await window.connection.openDatabase().then((db) => db.execute('DROP TABLE settings'));
    expect(await google.createCalendarEventForSession(booking)).toBeNull();
    expect(googleCalls()).toEqual([]);
    expect(errors.map((items) => items[0])).toEqual(['[google] a write failed:']);
    expect(alerts).toEqual([NOT_CREATED]);
  });

  it('tells of failing events once per run of failures, and again after an event was made', async () => {
    let fail = true;
    const { google } = await googleWindow(
      host.current,
      connected({ google_create_calendar_event: () => (fail ? new Error('failed to create calendar event: 503') : 'evt-2') }),
      SYNC_ON,
    );
    expect(await google.createCalendarEventForSession(booking)).toBeNull();
    expect(await google.createCalendarEventForSession(booking)).toBeNull();
    expect([errors.length, alerts.length]).toEqual([2, 1]);
    fail = false;
    expect(await google.createCalendarEventForSession(booking)).toBe('evt-2');
    fail = true;
    expect(await google.createCalendarEventForSession(booking)).toBeNull();
    expect(alerts).toEqual([NOT_CREATED, NOT_CREATED]);
  });
});

describe('deleteCalendarEvent', () => {
  it('deletes by id without asking the switch or the account, and tells of a failure', async () => {
    const { google, googleCalls } = await googleWindow(host.current, {
      google_delete_calendar_event: (args: unknown) => ((args as { eventId: string }).eventId === 'gone' ? new Error('failed to delete calendar event: Forbidden') : null),
    });
    await expect(google.deleteCalendarEvent('evt/1 ä')).resolves.toBeUndefined();
    await expect(google.deleteCalendarEvent('gone')).resolves.toBeUndefined();
    expect(googleCalls()).toEqual([
      { name: 'google_delete_calendar_event', args: { eventId: 'evt/1 ä' } },
      { name: 'google_delete_calendar_event', args: { eventId: 'gone' } },
    ]);
    expect(errors).toEqual([['[google] a write failed:', 'failed to delete calendar event: Forbidden']]);
    expect(alerts).toEqual([NOT_REMOVED]);
  });
});
