// Run in UTC and in Europe/Tirane (one hour ahead of UTC in March), at Thursday 5 March 2026,
// 10:05 local time.
import { describe, expect, it } from 'vitest';
import type { Session } from '../data';
import { currentVisitOf, earlierVisits, lastVisitAt, pastVisitBadge, pastVisitDate, upcomingVisits, visitTimeRange } from './patientVisits';
import { sessionFixture } from '../data/testing/sessionFixture';

const NOW = new Date(2026, 2, 5, 10, 5).getTime();
const east = -new Date(NOW).getTimezoneOffset() > 0;

function visit(id: number, extra: Partial<Session>): Session {
  return sessionFixture(id, { patientId: 1, patientName: 'John Smith', ...extra });
}

// In the data store's order: newest first by booking, else start, else creation.
const VISITS = [
  visit(1, { scheduledAt: '2026-03-12T10:00', scheduledDurationMinutes: 30 }),
  visit(2, { scheduledAt: '2026-03-06T23:50' }),
  visit(3, { scheduledAt: '2026-03-05T10:00' }),
  visit(4, { status: 'cancelled', scheduledAt: '2026-03-05T09:00', startedAt: '2026-03-05T08:00:00.000Z' }),
  visit(5, { status: 'active', startedAt: '2026-03-05 07:00:00' }),
  visit(6, { status: 'active', startedAt: '2026-03-05T06:00:00.000Z' }),
  visit(7, { status: 'active', startedAt: '2026-03-04T22:00:00.000Z', endedAt: '2026-03-04T23:30:00.000Z' }),
  visit(8, { createdAt: '2026-03-01 23:30:00' }),
];

describe('the visits of the record', () => {
  it('lists bookings still to come as upcoming, the furthest first, and every other visit as earlier', () => {
    expect(upcomingVisits(VISITS, NOW).map((v) => v.id)).toEqual([1, 2]);
    expect(earlierVisits(VISITS, NOW).map((v) => v.id)).toEqual([3, 4, 5, 6, 7, 8]);
  });

  it('takes the first active visit without an end as the current one', () => {
    expect(currentVisitOf(VISITS)?.id).toBe(5);
    expect(currentVisitOf([VISITS[6], VISITS[3]])).toBeNull();
  });

  it.each([
    // The stamp's instant is the latest, though its text sorts before the ISO texts.
    ['every visit', VISITS, '2026-03-05 07:00:00'],
    ['no visit in progress', [VISITS[3], VISITS[6], VISITS[7]], '2026-03-04T23:30:00.000Z'],
    ['only a cancelled visit with a start and bookings', [VISITS[0], VISITS[3], VISITS[7]], null],
    ['a start that is no instant, beside one that is', [visit(9, { status: 'active', startedAt: 'soon' }), VISITS[6]], '2026-03-04T23:30:00.000Z'],
  ])('takes the last visit of %s by its instants', (_, visits, expected) => {
    expect(lastVisitAt(visits)).toBe(expected);
  });

  it('dates a past visit by the local day of its end, start or creation, and a booking as written', () => {
    expect(earlierVisits(VISITS, NOW).map(pastVisitDate)).toEqual([
      'Mar 5, 2026',
      'Mar 5, 2026',
      'Mar 5, 2026',
      'Mar 5, 2026',
      east ? 'Mar 5, 2026' : 'Mar 4, 2026',
      east ? 'Mar 2, 2026' : 'Mar 1, 2026',
    ]);
  });

  it('badges a past visit cancelled, finished once ended whatever its status, else by its status', () => {
    expect(earlierVisits(VISITS, NOW).map((v) => pastVisitBadge(v).key)).toEqual([
      'sessions.status.scheduled',
      'sessions.status.cancelled',
      'sessions.status.active',
      'sessions.status.active',
      'sessions.status.ended',
      'sessions.status.scheduled',
    ]);
  });

  it('writes a booking as its time range, 15 minutes without a length, past midnight unwrapped', () => {
    expect(VISITS.slice(0, 2).map(visitTimeRange)).toEqual(['10:00 – 10:30', '23:50 – 24:05']);
  });
});
