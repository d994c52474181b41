// On a real database, run in UTC and in Europe/Tirane (one hour ahead of UTC in March), at
// Thursday 5 March 2026, 10:05 local time; the visit is backdated to Wednesday 4 March.
import { describe, expect, it } from 'vitest';
import { useSqlHost } from '../testing/host';
import { openStore, patientInput } from '../testing/store';

const host = useSqlHost();

interface VisitRow {
  id: number;
  status: string;
  scheduled_at: string | null;
  started_at: string | null;
}

describe('a backdated visit', () => {
  // The open visit the patient has before the backdate: none, or one with its booked time.
  it.each([
    ['no open visit', 'a new visit', undefined],
    ['an open visit without a time', 'that visit', null],
    ['a booking on the chosen day', 'that visit', '2026-03-04T15:00'],
    ['a booking next week', 'a new visit', '2026-03-12T10:00'],
    ['a booking on an earlier day', 'a new visit', '2026-03-02T09:00'],
  ] as const)('with %s starts %s at local midnight of the day', async (_, expected, bookedAt) => {
    const store = await openStore(host.current, { now: new Date(2026, 2, 5, 10, 5).getTime() });
    const { startBackdatedVisit } = await import('./backdatedVisit');
    const patientId = await store.patients.addPatient(patientInput());
    const openId = bookedAt === undefined ? null : await store.visits.createSession({ patientId, status: 'scheduled', scheduledAt: bookedAt });

    const startedId = await startBackdatedVisit(patientId, '2026-03-04');

    const rows = await store.db.select<VisitRow>('SELECT id, status, scheduled_at, started_at FROM sessions ORDER BY id');
    const started = rows.find((row) => row.id === startedId);
    expect(started).toEqual({
      id: startedId,
      status: 'active',
      scheduled_at: expected === 'that visit' ? bookedAt : null,
      started_at: new Date(2026, 2, 4).toISOString(),
    });
    if (expected === 'that visit') {
      expect(startedId).toBe(openId);
      expect(rows).toHaveLength(1);
    } else if (openId !== null) {
      // The booking of another day is left as it was, still to come or missed.
      expect(rows).toEqual([{ id: openId, status: 'scheduled', scheduled_at: bookedAt, started_at: null }, started]);
    } else {
      expect(rows).toHaveLength(1);
    }
  });

  it('refuses a text that is no calendar date, before touching any visit', async () => {
    const store = await openStore(host.current);
    const { startBackdatedVisit } = await import('./backdatedVisit');
    const patientId = await store.patients.addPatient(patientInput());
    await expect(startBackdatedVisit(patientId, '2026-02-30')).rejects.toThrow('not a calendar date');
    expect(await store.db.select('SELECT id FROM sessions')).toEqual([]);
  });
});
