// Runs under UTC and under TZ=Europe/Tirane: a booking's time is the computer's wall-clock time,
// and the event's instants are that time in UTC.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { useSqlHost } from '../data/testing/host';
import { account, CALENDAR, googleWindow } from './testing/googleWindow';

const host = useSqlHost();
beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.restoreAllMocks();
});

const zone = process.env.TZ === 'Europe/Tirane' ? 'Europe/Tirane' : 'UTC';

// [booked at, minutes, start and end in each zone]
const CASES: [string, number | null, Record<typeof zone, [string, string]>][] = [
  ['2025-03-14T08:30', null, { UTC: ['2025-03-14T08:30:00.000Z', '2025-03-14T09:00:00.000Z'], 'Europe/Tirane': ['2025-03-14T07:30:00.000Z', '2025-03-14T08:00:00.000Z'] }],
  ['2025-07-01T00:15', 45, { UTC: ['2025-07-01T00:15:00.000Z', '2025-07-01T01:00:00.000Z'], 'Europe/Tirane': ['2025-06-30T22:15:00.000Z', '2025-06-30T23:00:00.000Z'] }],
  // The night summer time begins: 01:30 is still winter time, and 90 minutes later is 04:00 local.
  ['2025-03-30T01:30', 90, { UTC: ['2025-03-30T01:30:00.000Z', '2025-03-30T03:00:00.000Z'], 'Europe/Tirane': ['2025-03-30T00:30:00.000Z', '2025-03-30T02:00:00.000Z'] }],
  ['2025-12-31T23:59', 0, { UTC: ['2025-12-31T23:59:00.000Z', '2025-12-31T23:59:00.000Z'], 'Europe/Tirane': ['2025-12-31T22:59:00.000Z', '2025-12-31T22:59:00.000Z'] }],
];

describe(`a calendar event's instants in ${zone}`, () => {
  it.each(CASES)('for a booking at %s lasting %s minutes', async (scheduledAt, durationMinutes, expected) => {
    const { google, googleCalls } = await googleWindow(
      host.current,
      { google_account_status: account(CALENDAR), google_create_calendar_event: 'evt-1' },
      { google_calendar_sync_enabled: 'true' },
    );
    await google.createCalendarEventForSession({ patientName: 'Ana Hoxha', serviceName: null, scheduledAt, durationMinutes });
    const { startIso, endIso } = googleCalls()[1].args as { startIso: string; endIso: string };
    expect([startIso, endIso]).toEqual(expected[zone]);
  });
});
