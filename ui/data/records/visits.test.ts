import { afterEach, describe, expect, it, vi } from 'vitest';

import type { SessionCalendarInput } from './calendarSeam';
import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

afterEach(() => {
  vi.restoreAllMocks();
});

/** A stand-in for the online-services module's calendar functions. */
function fakeCalendar(reply: (input: SessionCalendarInput) => Promise<string | null> = async () => 'evt-1') {
  const created: SessionCalendarInput[] = [];
  const deleted: string[] = [];
  let deleteFailure: string | null = null;
  return {
    created,
    deleted,
    failDeletes(error: string) {
      deleteFailure = error;
    },
    functions: {
      async createCalendarEventForSession(input: SessionCalendarInput) {
        created.push(input);
        return reply(input);
      },
      async deleteCalendarEvent(eventId: string) {
        deleted.push(eventId);
        if (deleteFailure !== null) throw deleteFailure;
      },
    },
  };
}

async function withPatient(): Promise<{ store: TestStore; patientId: number }> {
  const store = await openStore(host.current);
  const patientId = await store.patients.addPatient(patientInput({ firstName: 'Ilir', lastName: 'Meta', phone: '069555' }));
  return { store, patientId };
}

async function visitRow(store: TestStore, id: number) {
  const [row] = await store.db.select<Record<string, unknown>>('SELECT * FROM sessions WHERE id = $1', [id]);
  return row;
}

async function visitEvents(store: TestStore, id: number) {
  return store.db.select<{ event_type: string; occurred_at: string; payload: string | null }>(
    `SELECT event_type, occurred_at, payload FROM activities
      WHERE entity_type = 'session' AND entity_sync_id = (SELECT sync_id FROM sessions WHERE id = $1) ORDER BY id`,
    [id],
  );
}

const T0 = '2024-05-01T10:00:00.000Z';
const T1 = '2024-05-01T10:20:00.000Z';
const T2 = '2024-05-01T10:45:00.000Z';

type Step = (store: TestStore, visit: number) => Promise<void>;
const at = (time: string, step: Step): Step => async (store, visit) => {
  store.setNow(time);
  await step(store, visit);
};
const start: Step = (store, visit) => store.visits.startSession(visit);
const end: Step = (store, visit) => store.visits.endSession(visit);
const cancel: Step = (store, visit) => store.visits.cancelSession(visit);

describe('the visit lifecycle', () => {
  it.each<[string, Step[], Record<string, unknown>, string[]]>([
    ['a booking stays scheduled', [], { status: 'scheduled', started_at: null, ended_at: null }, ['session.created']],
    [
      'a started and ended visit is active with both times',
      [at(T1, start), at(T2, end)],
      { status: 'active', started_at: T1, ended_at: T2 },
      ['session.created', 'session.checked_in', 'session.checked_out'],
    ],
    ['a visit ended without a start stays scheduled', [at(T1, end)], { status: 'scheduled', started_at: null, ended_at: T1 }, ['session.created', 'session.checked_out']],
    ['a cancelled booking keeps its schedule', [at(T1, cancel)], { status: 'cancelled', ended_at: null }, ['session.created', 'session.cancelled']],
    ['a start after a cancellation makes it active again', [at(T1, cancel), at(T2, start)], { status: 'active', started_at: T2 }, ['session.created', 'session.cancelled', 'session.checked_in']],
    ['a visit cancelled after it ended keeps its end', [at(T1, start), at(T2, end), at(T2, cancel)], { status: 'cancelled', ended_at: T2 }, ['session.created', 'session.checked_in', 'session.checked_out', 'session.cancelled']],
    ['a second start moves the start time', [at(T1, start), at(T2, start)], { status: 'active', started_at: T2 }, ['session.created', 'session.checked_in', 'session.checked_in']],
  ])('%s', async (_, steps, expected, eventTypes) => {
    const { store, patientId } = await withPatient();
    const visit = await store.visits.createSession({
      patientId,
      phone: '069555',
      status: 'scheduled',
      scheduledAt: '2024-05-03T09:30',
      scheduledServiceId: 4,
      scheduledDurationMinutes: 20,
    });
    for (const step of steps) await step(store, visit);
    expect(await visitRow(store, visit)).toMatchObject({
      scheduled_at: '2024-05-03T09:30',
      scheduled_service_id: 4,
      scheduled_duration_minutes: 20,
      phone: '069555',
      needs_sync: 1,
      ...expected,
    });
    expect((await visitEvents(store, visit)).map((e) => e.event_type)).toEqual(eventTypes);
  });

  it('books with the schedule in the creation event and the patient sync id on the row', async () => {
    const { store, patientId } = await withPatient();
    let hookRuns = 0;
    store.writeHook.registerWriteHook(() => {
      hookRuns += 1;
    });
    const visit = await store.visits.createSession({ patientId, scheduledAt: '2024-05-03T09:30', scheduledServiceId: null });
    const [patient] = await store.db.select<{ sync_id: string }>('SELECT sync_id FROM patients WHERE id = $1', [patientId]);
    expect(await visitRow(store, visit)).toMatchObject({
      patient_id: patientId,
      patient_sync_id: patient.sync_id,
      device_id: store.device.getDeviceId(),
      assigned_user: null,
      google_event_id: null,
    });
    expect(await visitEvents(store, visit)).toEqual([
      {
        event_type: 'session.created',
        occurred_at: T0,
        payload: '{"status":"scheduled","scheduled_at":"2024-05-03T09:30","scheduled_service_id":null,"scheduled_duration_minutes":null}',
      },
    ]);
    expect(hookRuns).toBe(2);
  });

  it('starts and ends at a given time in the form passed, in the event and on the row', async () => {
    const { store, patientId } = await withPatient();
    const visit = await store.visits.createSession({ patientId });
    await store.visits.startSession(visit, '2024-04-30T22:00:00.000Z');
    await store.visits.endSession(visit, '2024-05-01 09:15:00');
    expect(await visitRow(store, visit)).toMatchObject({ started_at: '2024-04-30T22:00:00.000Z', ended_at: '2024-05-01 09:15:00' });
    expect((await visitEvents(store, visit)).slice(1)).toEqual([
      { event_type: 'session.checked_in', occurred_at: '2024-04-30T22:00:00.000Z', payload: '{"checked_in_at":"2024-04-30T22:00:00.000Z"}' },
      { event_type: 'session.checked_out', occurred_at: '2024-05-01 09:15:00', payload: '{"checked_out_at":"2024-05-01 09:15:00"}' },
    ]);
  });

  it('backdates a walk-in to the local midnight of an earlier day and keeps it active', async () => {
    const { store, patientId } = await withPatient();
    const visit = await store.visits.getOrStartSessionForPatient(patientId);
    const midnight = store.localDates.localMidnightIso('2024-04-20')!;
    await store.visits.startSession(visit, midnight);
    expect(await store.visits.getSessionById(visit)).toMatchObject({
      status: 'active',
      startedAt: midnight,
      scheduledAt: null,
      endedAt: null,
    });
    expect(store.localDates.localDateOf(Date.parse(midnight))).toBe('2024-04-20');
  });

  it('gives a visit of older data without a sync id one when it is started', async () => {
    const { store, patientId } = await withPatient();
    const visit = await store.visits.createSession({ patientId });
    const item = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status: 'draft' });
    await store.db.execute('UPDATE sessions SET sync_id = NULL, started_at = NULL, status = $1 WHERE id = $2', ['scheduled', visit]);
    await store.db.execute('UPDATE session_services SET session_sync_id = NULL WHERE id = $1', [item]);
    store.setNow(T1);
    await store.visits.startSession(visit);
    const row = await visitRow(store, visit);
    expect(row).toMatchObject({ status: 'active', started_at: T1 });
    expect(row.sync_id).toMatch(/^[0-9a-f-]{36}$/);
    expect((await visitEvents(store, visit)).map((e) => e.event_type)).toEqual(['session.checked_in']);
    const [service] = await store.db.select('SELECT session_sync_id FROM session_services WHERE id = $1', [item]);
    expect(service).toEqual({ session_sync_id: row.sync_id });
  });

  it('does nothing for a visit id that does not exist', async () => {
    const { store } = await withPatient();
    await store.visits.startSession(404);
    await store.visits.endSession(404);
    await store.visits.cancelSession(404);
    expect(await store.db.select("SELECT id FROM activities WHERE entity_type = 'session'")).toEqual([]);
  });
});

describe('the visit to work on for a patient', () => {
  it.each<[string, Array<[string | null, string | null, string?]>, number | 'new']>([
    // [scheduled_at (local), started_at, created_at] of each visit; the clock is 2024-05-01 12:00 local
    ['a booking next week when there is no other open visit', [['2024-05-08T12:00', null]], 0],
    ['the booking an hour away before the one two hours ago', [['2024-05-01T10:00', null], ['2024-05-01T13:00', null]], 1],
    ['a visit started a day ago before a booking in two days', [[null, 'START-1D'], ['2024-05-03T12:00', null]], 0],
    ['the creation time when neither booked nor started', [['2024-05-09T12:00', null], [null, null, '2024-04-30 12:00:00']], 1],
  ])('is %s', async (_, visits, expectedIndex) => {
    const { store, patientId } = await withPatient();
    const noon = store.localDates.parseLocalDateTime('2024-05-01T12:00')!;
    store.setNow(noon);
    const ids: number[] = [];
    for (const [scheduledAt, startedAt, createdAt] of visits) {
      const id = await store.visits.createSession({ patientId, scheduledAt });
      if (startedAt === 'START-1D') await store.visits.startSession(id, new Date(noon - 86_400_000).toISOString());
      if (createdAt) await store.db.execute('UPDATE sessions SET created_at = $1 WHERE id = $2', [createdAt, id]);
      ids.push(id);
    }
    // Ended and cancelled visits are never picked, however near.
    const ended = await store.visits.createSession({ patientId, scheduledAt: '2024-05-01T12:00' });
    await store.visits.endSession(ended);
    const cancelled = await store.visits.createSession({ patientId, scheduledAt: '2024-05-01T12:01' });
    await store.visits.cancelSession(cancelled);

    expect(await store.visits.getOrStartSessionForPatient(patientId)).toBe(ids[expectedIndex as number]);
  });

  it('is a new walk-in, unbooked and without a calendar event, when no visit is open', async () => {
    const { store, patientId } = await withPatient();
    const calendar = fakeCalendar();
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    const id = await store.visits.getOrStartSessionForPatient(patientId);
    await store.calendar.calendarWorkSettled();
    expect(await store.visits.getSessionById(id)).toMatchObject({
      status: 'scheduled',
      scheduledAt: null,
      startedAt: null,
      phone: null,
    });
    expect(calendar.created).toEqual([]);
    expect(await store.visits.getOrStartSessionForPatient(patientId)).toBe(id);
  });

  it('is created with the scheduling given, which books it in the calendar', async () => {
    const { store, patientId } = await withPatient();
    const calendar = fakeCalendar();
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    const id = await store.visits.getOrStartSessionForPatient(patientId, { scheduledAt: '2024-05-02T08:00', scheduledDurationMinutes: 30 });
    await store.calendar.calendarWorkSettled();
    expect(await visitRow(store, id)).toMatchObject({ scheduled_at: '2024-05-02T08:00', scheduled_duration_minutes: 30, google_event_id: 'evt-1' });
  });
});

describe('the calendar event of a booking', () => {
  it.each<[string, () => Promise<string | null>, string | null, boolean]>([
    ['stores the id the calendar gives', async () => 'evt-42', 'evt-42', false],
    ['stores nothing when the calendar makes no event', async () => null, null, false],
    ['stores nothing for an empty id', async () => '', null, false],
    ['logs a failing calendar and stores nothing', async () => Promise.reject('quota exceeded'), null, true],
  ])('%s', async (_, reply, stored, warned) => {
    const { store, patientId } = await withPatient();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const calendar = fakeCalendar(reply);
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    const serviceId = await store.catalogue.addService('Kontroll', 'baby', 'teal', 10, 25);
    await store.catalogue.deleteService(serviceId); // a deleted entry still names the booking

    const visit = await store.visits.createSession({
      patientId,
      scheduledAt: '2024-05-06T09:00',
      scheduledServiceId: serviceId,
      scheduledDurationMinutes: 25,
    });
    await store.calendar.calendarWorkSettled();

    expect(calendar.created).toEqual([
      { patientName: 'Ilir Meta', serviceName: 'Kontroll', scheduledAt: '2024-05-06T09:00', durationMinutes: 25 },
    ]);
    expect((await visitRow(store, visit)).google_event_id).toBe(stored);
    expect(warn.mock.calls).toEqual(warned ? [['[google] failed to sync scheduled session to calendar:', 'quota exceeded']] : []);
  });

  it.each<[string, Record<string, unknown>]>([
    ['a walk-in', { scheduledAt: null }],
    ['an empty booking time', { scheduledAt: '' }],
    ['a visit created in another status', { scheduledAt: '2024-05-06T09:00', status: 'active' }],
  ])('is not asked for %s', async (_, input) => {
    const { store, patientId } = await withPatient();
    const calendar = fakeCalendar();
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    await store.visits.createSession({ patientId, ...input });
    await store.calendar.calendarWorkSettled();
    expect(calendar.created).toEqual([]);
  });

  it('names no service when none is booked, and is skipped quietly while no calendar is registered', async () => {
    const { store, patientId } = await withPatient();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const unbooked = await store.visits.createSession({ patientId, scheduledAt: '2024-05-06T09:00' });
    await store.calendar.calendarWorkSettled();
    expect((await visitRow(store, unbooked)).google_event_id).toBeNull();

    const calendar = fakeCalendar();
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    await store.visits.createSession({ patientId, scheduledAt: '2024-05-06T10:00', scheduledServiceId: 0 });
    await store.calendar.calendarWorkSettled();
    expect(calendar.created).toEqual([{ patientName: 'Ilir Meta', serviceName: null, scheduledAt: '2024-05-06T10:00', durationMinutes: null }]);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['removes the event and forgets its id', null, []],
    ['forgets the id also when the removal fails', 'not found', [['[google] failed to remove cancelled session from calendar:', 'not found']]],
  ])('on cancelling %s', async (_, deleteFailure, warnings) => {
    const { store, patientId } = await withPatient();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const calendar = fakeCalendar();
    if (deleteFailure) calendar.failDeletes(deleteFailure);
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    const visit = await store.visits.createSession({ patientId, scheduledAt: '2024-05-06T09:00' });
    await store.calendar.calendarWorkSettled();
    await store.visits.cancelSession(visit);
    await store.calendar.calendarWorkSettled();
    expect(calendar.deleted).toEqual(['evt-1']);
    expect(await visitRow(store, visit)).toMatchObject({ status: 'cancelled', google_event_id: null });
    expect(warn.mock.calls).toEqual(warnings);
  });

  it.each(['booking', 'cancelling'])('hands a refused write of the event id on %s on, to be told', async (step) => {
    const { store, patientId } = await withPatient();
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    // The calendar answers when the test says, so that writes can be refused in between.
    let answer: () => void = () => undefined;
    let asked = 0;
    const held = () => new Promise<void>((resolve) => ((answer = resolve), (asked += 1)));
    const calendar = fakeCalendar(async () => (await held(), 'evt-1'));
    const notStored: unknown[] = [];
    store.calendar.registerCalendarFunctions(async () => ({ ...calendar.functions, deleteCalendarEvent: held }));
    store.calendar.registerEventLinkReporter((error) => void notStored.push(error));
    const visit = await store.visits.createSession({ patientId, scheduledAt: '2024-05-06T09:00' });
    await vi.waitFor(() => expect(calendar.created).toHaveLength(1));
    if (step === 'cancelling') {
      answer();
      await store.calendar.calendarWorkSettled();
      await store.visits.cancelSession(visit);
      await vi.waitFor(() => expect(asked).toBe(2));
    }
    await store.db.execute('PRAGMA query_only = 1');
    answer();
    await store.calendar.calendarWorkSettled();
    await store.db.execute('PRAGMA query_only = 0');
    expect(notStored).toHaveLength(1);
    expect((await visitRow(store, visit)).google_event_id).toBe(step === 'booking' ? null : 'evt-1');
  });

  it('is removed when the visit was cancelled while the calendar was still answering', async () => {
    const { store, patientId } = await withPatient();
    let answer: (id: string) => void = () => undefined;
    const calendar = fakeCalendar(() => new Promise((resolve) => (answer = resolve)));
    store.calendar.registerCalendarFunctions(async () => calendar.functions);
    const visit = await store.visits.createSession({ patientId, scheduledAt: '2024-05-06T09:00' });
    await vi.waitFor(() => expect(calendar.created).toHaveLength(1));
    await store.visits.cancelSession(visit);
    answer('evt-late');
    await store.calendar.calendarWorkSettled();
    expect(calendar.deleted).toEqual(['evt-late']);
    expect((await visitRow(store, visit)).google_event_id).toBeNull();
  });
});
