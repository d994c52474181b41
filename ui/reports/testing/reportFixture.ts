// The services of a small practice over two weeks of March 2026 (Monday 2 to Sunday 15) and one
// on 1 April, written in local wall-clock time. Tests store them as the UTC stamps the data store
// writes, so the same local figures hold in every time zone. It holds a day with eight earning
// groups and services at hours 6 and 20, a visit whose services fall at 23:30 and 00:30 on two
// days, a day of free services (a zero, a missing and a non-numeric price), a draft, a cancelled
// visit's service, a catalogue service and an unlinked one of the same name, and more than eight
// groups in a week. The figures the tests expect of it are worked out by hand.
import type { ReportRow } from '../../data';
import { localDayBounds, parseInstant, parseLocalDateTime, toDatabaseStamp } from '../../data/testing/timeAndDates';

export interface FixtureVisit {
  id: number;
  status: 'active' | 'cancelled';
}

export interface FixtureService {
  id: number;
  sessionId: number;
  serviceId: number | null;
  name: string;
  /** As stored: a number, nothing, or a text that is no number. */
  price: number | null | string;
  status: 'final' | 'draft';
  /** Local wall-clock time, YYYY-MM-DDTHH:MM. */
  local: string;
}

export const FIXTURE_VISITS: FixtureVisit[] = [
  ...[1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15].map((id) => ({ id, status: 'active' as const })),
  { id: 7, status: 'cancelled' },
];

const s = (
  id: number,
  sessionId: number,
  serviceId: number | null,
  name: string,
  price: number | null | string,
  local: string,
  status: 'final' | 'draft' = 'final',
): FixtureService => ({ id, sessionId, serviceId, name, price, local, status });

export const FIXTURE_SERVICES: FixtureService[] = [
  // Tuesday 3 March: eight earning groups, two of equal income, hours 6 and 20.
  s(1, 1, 1, 'Consultation', 30, '2026-03-03T06:10'),
  s(2, 1, 2, 'X-ray', 20, '2026-03-03T06:40'),
  s(3, 2, 3, 'ECG', 20, '2026-03-03T09:00'),
  s(4, 2, 4, 'Blood test', 15, '2026-03-03T09:30'),
  s(5, 3, 5, 'Ultrasound', 40, '2026-03-03T11:00'),
  s(6, 3, 6, 'Dressing', 10, '2026-03-03T11:15'),
  s(7, 4, 7, 'Injection', 5, '2026-03-03T20:05'),
  s(8, 4, 8, 'Certificate', 3, '2026-03-03T20:30'),
  // Visit 5 runs from Wednesday 4 into Thursday 5.
  s(9, 5, 1, 'Consultation', 30, '2026-03-04T23:30'),
  s(10, 5, 9, 'Nebulizer', 12.5, '2026-03-05T00:30'),
  s(11, 9, 3, 'ECG', 20, '2026-03-05T10:00'),
  // Friday 6: free services only.
  s(12, 6, 10, 'Check-up', 0, '2026-03-06T07:00'),
  s(13, 6, null, 'Advice', null, '2026-03-06T07:20'),
  s(14, 6, null, 'Follow-up note', 'n/a', '2026-03-06T18:10'),
  s(15, 10, 1, 'Consultation', 30, '2026-03-08T12:00'),
  // The second week: twelve groups.
  s(16, 7, 1, 'Consultation', 30, '2026-03-09T10:00'),
  s(17, 8, 5, 'Ultrasound', 40, '2026-03-09T10:30', 'draft'),
  s(18, 11, null, 'Consultation', 30, '2026-03-10T08:00'),
  s(19, 11, 11, 'Physiotherapy', 25, '2026-03-10T08:40'),
  s(20, 12, 12, 'Lab panel', 60, '2026-03-11T12:00'),
  s(21, 12, 13, 'Stitches', 12, '2026-03-11T12:30'),
  s(22, 12, 6, 'Dressing', 10, '2026-03-11T12:45'),
  s(23, 13, 7, 'Injection', 5, '2026-03-12T09:00'),
  s(24, 13, 8, 'Certificate', 3, '2026-03-12T09:10'),
  s(25, 13, 14, 'Spirometry', 9, '2026-03-12T09:20'),
  s(26, 14, 15, 'Allergy test', 8, '2026-03-13T16:00'),
  s(27, 14, 2, 'X-ray', 20, '2026-03-13T16:30'),
  // Half past midnight on 1 April, still 31 March in UTC.
  s(28, 15, 1, 'Consultation', 30, '2026-04-01T00:30'),
];

/** The stamp the data store writes for a local time, in this process's time zone. */
export function stampOf(local: string): string {
  const ms = parseLocalDateTime(local);
  if (ms === null) throw new Error(`not a local time: ${local}`);
  return toDatabaseStamp(ms);
}

/** The fixture's services as the data store answers them for the local days from `from` to `to`:
 *  those stamped from the first day's local midnight to the end of the last day, oldest first. */
export function fixtureRowsBetween(from: string, to: string): ReportRow[] {
  const start = localDayBounds(from)!.start;
  const end = localDayBounds(to)!.end;
  return FIXTURE_SERVICES.map((f) => ({
    id: f.id,
    sessionId: f.sessionId,
    serviceId: f.serviceId,
    name: f.name,
    price: f.price as number | null,
    kind: 'simple',
    createdAt: stampOf(f.local),
  }))
    .filter((row) => {
      const at = parseInstant(row.createdAt)!;
      return at >= start && at < end;
    })
    .sort((a, b) => parseInstant(a.createdAt)! - parseInstant(b.createdAt)! || a.id - b.id);
}
