// A visit dated in the past, checked in at local midnight of its day. The patient's open visit is
// taken for it only when it has no booked time or is booked on that very day: a booking of
// another day (next week's, or one missed last week) is left as it is, still on the calendar and
// the upcoming list, and the past day gets a new visit without a time instead.
import { localMidnightIso } from '../common/localDates';
import { createSession, getOrStartSessionForPatient, getSessionById, startSession } from './visits';

/** Starts the visit for the day (YYYY-MM-DD) and answers its id. */
export async function startBackdatedVisit(patientId: number, date: string): Promise<number> {
  const startAt = localMidnightIso(date);
  if (startAt === null) throw new Error(`not a calendar date: ${date}`);
  const foundId = await getOrStartSessionForPatient(patientId);
  const found = await getSessionById(foundId);
  const bookedOnAnotherDay = !!found?.scheduledAt && found.scheduledAt.slice(0, 10) !== date;
  const visitId = bookedOnAnotherDay ? await createSession({ patientId, status: 'scheduled', scheduledAt: null }) : foundId;
  await startSession(visitId, startAt);
  return visitId;
}
