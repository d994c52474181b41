// Stores a booking made in the visit dialog at a slot's date and time, and reports it to the
// usage statistics without waiting for them.
import { createSession } from '../data';
import { trackEvent } from '../shell/api/analytics';
import type { ScheduleRequest } from './ScheduleVisitDialog';

export async function bookVisit(date: string, time: string, request: ScheduleRequest): Promise<void> {
  await createSession({
    patientId: request.patientId,
    phone: request.phone,
    status: 'scheduled',
    scheduledAt: `${date}T${time}`,
    scheduledServiceId: request.scheduledServiceId,
    scheduledDurationMinutes: request.scheduledDurationMinutes,
  });
  void trackEvent('session_scheduled');
}
