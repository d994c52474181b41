// Data-store operations the shell uses that the data store does not export yet (patients and
// visits come with its next part). They are looked up by name on the data store's own module, so
// they start working the moment it exports them; until then each call rejects, and every caller
// already handles a rejected call.
import * as dataStore from '../data';

/** A visit as the data store's visit readers answer it (the fields the shell reads). */
export interface Session {
  id: number;
  patientId: number;
  patientName: string;
  phone: string | null;
  status: string;
  scheduledAt: string | null;
  scheduledServiceId: number | null;
  scheduledDurationMinutes: number | null;
  startedAt: string | null;
  endedAt: string | null;
}

export interface SessionInput {
  patientId: number;
  phone: string | null;
  status: 'scheduled' | 'active';
  scheduledAt: string | null;
  scheduledServiceId: number | null;
  scheduledDurationMinutes: number;
}

export interface Patient {
  id: number;
  firstName: string;
  lastName: string;
  dateOfBirth: string;
  gender: string;
}

function operation<A extends unknown[], R>(name: string): (...args: A) => Promise<R> {
  return async (...args: A) => {
    const fn = (dataStore as Record<string, unknown>)[name];
    if (typeof fn !== 'function') throw new Error(`the data store has no ${name} yet`);
    return (await fn(...args)) as R;
  };
}

export const getTodaySessions = operation<[], Session[]>('getTodaySessions');
export const createSession = operation<[SessionInput], number>('createSession');
export const getPatientById = operation<[number], Patient | null>('getPatientById');
