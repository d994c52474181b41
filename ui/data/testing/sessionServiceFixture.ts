// A visit item as the data store hands it out, for tests: a final simple "Service <id>" of visit
// 1 priced 10, changed by `extra`.
import type { SessionService } from '../records/visitServices';

export function sessionServiceFixture(id: number, extra: Partial<SessionService> = {}): SessionService {
  return {
    id,
    sessionId: 1,
    serviceId: null,
    name: `Service ${id}`,
    icon: null,
    color: null,
    price: 10,
    kind: 'simple',
    status: 'final',
    createdAt: '2026-03-05 09:00:00',
    updatedAt: '2026-03-05 09:00:00',
    formData: null,
    notes: null,
    ...extra,
  };
}
