// A visit row as the data store hands it out, for tests: a booking of "Patient <id>" with nothing
// else set, changed by `extra`.
import type { Session } from '../records/visits';

export function sessionFixture(id: number, extra: Partial<Session> = {}): Session {
  return {
    id,
    patientId: 100 + id,
    patientSyncId: null,
    patientName: `Patient ${id}`,
    phone: null,
    status: 'scheduled',
    scheduledAt: null,
    scheduledServiceId: null,
    scheduledDurationMinutes: null,
    startedAt: null,
    endedAt: null,
    assignedUser: null,
    createdAt: '2026-03-01 08:00:00',
    ...extra,
  };
}
