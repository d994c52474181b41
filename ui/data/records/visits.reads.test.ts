// The time cases here are written in local wall-clock time and hold in every time zone; they bite
// in one ahead of UTC (the suite also runs with TZ=Europe/Tirane), where the local date of a time
// just after midnight is a day later than its UTC date.
import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, patientInput } from '../testing/store';

const host = useSqlHost();

async function setUp() {
  const store = await openStore(host.current);
  const local = (text: string) => {
    const ms = store.localDates.parseLocalDateTime(text);
    if (ms === null) throw new Error(`not a local time: ${text}`);
    return ms;
  };
  const iso = (text: string) => new Date(local(text)).toISOString();
  const patientId = await store.patients.addPatient(patientInput({ firstName: 'Drita', lastName: 'Leka', phone: '069777' }));
  return { store, local, iso, patientId };
}

describe("today's and upcoming visits", () => {
  async function day() {
    const { store, local, iso, patientId } = await setUp();
    store.setNow(local('2024-05-01T07:00'));
    const book = (scheduledAt: string | null) => store.visits.createSession({ patientId, scheduledAt });
    const v = {
      bookedEight: await book('2024-05-01T08:00'),
      bookedEvening: await book('2024-05-01T18:00'),
      tomorrowQuarterPast: await book('2024-05-02T00:15'),
      walkInAfterMidnight: await book(null),
      endedToday: await book('2024-05-01T07:30'),
      cancelled: await book('2024-05-01T09:00'),
      cancelledAfterEnd: await book(null),
      yesterday: await book('2024-04-30T23:59'),
      startedYesterday: await book(null),
    };
    await store.visits.startSession(v.walkInAfterMidnight, iso('2024-05-01T00:30'));
    await store.visits.startSession(v.endedToday, iso('2024-05-01T07:30'));
    await store.visits.endSession(v.endedToday, iso('2024-05-01T07:50'));
    await store.visits.cancelSession(v.cancelled);
    await store.visits.startSession(v.cancelledAfterEnd, iso('2024-05-01T06:00'));
    await store.visits.endSession(v.cancelledAfterEnd, iso('2024-05-01T06:20'));
    await store.visits.cancelSession(v.cancelledAfterEnd);
    await store.visits.startSession(v.startedYesterday, iso('2024-04-30T23:59'));
    return { store, local, v };
  }

  it('lists today by booked time latest first, then by start, the unbooked last', async () => {
    const { store, local, v } = await day();
    store.setNow(local('2024-05-01T08:30'));
    const today = await store.visits.getTodaySessions();
    expect(today.map((s) => s.id)).toEqual([v.bookedEvening, v.bookedEight, v.endedToday, v.walkInAfterMidnight]);
    expect(today.find((s) => s.id === v.endedToday)).toMatchObject({ status: 'active', endedAt: expect.any(String) });
  });

  it.each<[string, string[]]>([
    ['2024-05-01T07:59:59', ['bookedEight', 'bookedEvening', 'tomorrowQuarterPast']],
    ['2024-05-01T08:00:00', ['bookedEvening', 'tomorrowQuarterPast']],
    ['2024-05-02T00:14:59', ['tomorrowQuarterPast']],
    ['2024-05-02T00:15:00', []],
    ['2024-05-02T00:16:00', []],
  ])('at %s local, the upcoming bookings are %j, and the count agrees', async (at, expected) => {
    const { store, local, v } = await day();
    store.setNow(local(at));
    const names = Object.fromEntries(Object.entries(v).map(([name, id]) => [id, name]));
    const upcoming = await store.visits.getUpcomingSessions(0, 20);
    expect(upcoming.map((s) => names[s.id])).toEqual(expected);
    expect(await store.visits.getUpcomingSessionsCount()).toBe(expected.length);
  });

  it('counts only the bookings it can list, and pages them', async () => {
    const { store, local, v } = await day();
    store.setNow(local('2024-05-01T07:00'));
    // A booking whose patient row is missing is never listed, so it is not counted either.
    await store.visits.createSession({ patientId: 999, scheduledAt: '2024-05-03T10:00' });
    expect(await store.visits.getUpcomingSessionsCount()).toBe(3);
    expect((await store.visits.getUpcomingSessions(1, 2)).map((s) => s.id)).toEqual([v.bookedEvening, v.tomorrowQuarterPast]);
  });

  it('takes in every booking of the days asked, ended ones included, in time order', async () => {
    const { store, v } = await day();
    const booked = await store.visits.getScheduledSessions('2024-05-01', '2024-05-02');
    expect(booked.map((s) => s.id)).toEqual([v.endedToday, v.bookedEight, v.bookedEvening]);
    expect((await store.visits.getScheduledSessions('2024-05-02', '2024-05-03')).map((s) => s.id)).toEqual([
      v.tomorrowQuarterPast,
    ]);
  });
});

describe('past visits', () => {
  async function ended() {
    const { store, patientId } = await setUp();
    const other = await store.patients.addPatient(patientInput({ firstName: 'Gëzim', lastName: 'Ndoja', phone: '068' }));
    const make = async (patient: number, phone: string | null, endedAt: string) => {
      const id = await store.visits.createSession({ patientId: patient, phone });
      await store.visits.endSession(id, endedAt);
      return id;
    };
    // In text order the ISO form would sort after every stamp of its date; as instants it does not.
    const early = await make(patientId, '069777', '2024-05-01 09:00:00');
    const middle = await make(other, '044123', '2024-05-01T08:00:00.000Z');
    const late = await make(other, null, '2024-05-01T23:00:00.000Z');
    const orphan = await make(999, '069777', '2024-05-02 00:00:00');
    await store.visits.createSession({ patientId, phone: '069777' }); // open, not listed
    await store.patients.deletePatient(other);
    return { store, early, middle, late, orphan };
  }

  it('lists ended visits latest first as instants, deleted patients included, and counts what it lists', async () => {
    const { store, early, middle, late } = await ended();
    const page = await store.visits.getSessionsPage(0, 20);
    expect(page.map((s) => s.id)).toEqual([late, early, middle]);
    expect(page.find((s) => s.id === middle)?.patientName).toBe('Gëzim Ndoja');
    expect(await store.visits.getSessionsCount()).toBe(3);
    expect(await store.visits.getSessionsCount('  ')).toBe(3);
    expect((await store.visits.getSessionsPage(1, 2)).map((s) => s.id)).toEqual([middle]);
  });

  it.each<[string, string, string[]]>([
    ['the first and last name', 'gëzim ndoja', ['middle', 'late']],
    ['the last name and first name', 'Ndoja Gëzim', []],
    ['a part of the visit phone', '4412', ['middle']],
    ['a phone that only the orphan visit shares', '069777', ['early']],
  ])('searches by %s', async (_, search, expected) => {
    const fixture = await ended();
    const names = new Map<number, string>([
      [fixture.early, 'early'],
      [fixture.middle, 'middle'],
      [fixture.late, 'late'],
    ]);
    const page = await fixture.store.visits.getSessionsPage(0, 20, search);
    expect(page.map((s) => names.get(s.id)).sort()).toEqual([...expected].sort());
    expect(await fixture.store.visits.getSessionsCount(search)).toBe(expected.length);
  });

  it('never returns a visit whose patient row is missing', async () => {
    const { store, orphan } = await ended();
    expect(await store.visits.getSessionById(orphan)).toBeNull();
  });
});

describe("a patient's visits", () => {
  it('orders by booking (local time), else start, else creation, newest first', async () => {
    const { store, local, iso, patientId } = await setUp();
    store.setNow(local('2024-05-01T12:00'));
    const booked = await store.visits.createSession({ patientId, scheduledAt: '2024-05-01T11:30' });
    const started = await store.visits.createSession({ patientId });
    await store.visits.startSession(started, iso('2024-05-01T11:00'));
    const created = await store.visits.createSession({ patientId });
    await store.db.execute('UPDATE sessions SET created_at = $1 WHERE id = $2', [
      store.time.toDatabaseStamp(local('2024-05-01T11:45')),
      created,
    ]);
    const cancelled = await store.visits.createSession({ patientId, scheduledAt: '2024-05-01T10:00' });
    await store.visits.cancelSession(cancelled);
    expect((await store.visits.getPatientSessions(patientId)).map((s) => s.id)).toEqual([created, booked, started, cancelled]);
    expect(await store.visits.getPatientSessions(999)).toEqual([]);
  });

  it('finds the open visit that started last, unstarted ones after, never ended or cancelled ones', async () => {
    const { store, iso, patientId } = await setUp();
    expect(await store.visits.getOpenSessionForPatient(patientId)).toBeNull();
    const unstarted = await store.visits.createSession({ patientId });
    expect(await store.visits.getOpenSessionForPatient(patientId)).toBe(unstarted);
    const earlier = await store.visits.createSession({ patientId });
    await store.visits.startSession(earlier, '2024-05-01 08:00:00');
    const later = await store.visits.createSession({ patientId });
    await store.visits.startSession(later, iso('2024-05-01T09:00'));
    await store.visits.cancelSession(later);
    expect(await store.visits.getOpenSessionForPatient(patientId)).toBe(earlier);
    await store.visits.endSession(earlier);
    expect(await store.visits.getOpenSessionForPatient(patientId)).toBe(unstarted);
  });

  it('returns the thirteen fields of a visit', async () => {
    const { store, patientId } = await setUp();
    const id = await store.visits.createSession({ patientId, phone: '069777', scheduledAt: '2024-05-04T10:00', scheduledServiceId: 2, scheduledDurationMinutes: 15 });
    const session = await store.visits.getSessionById(id);
    expect(session).toEqual({
      id,
      patientId,
      patientSyncId: expect.stringMatching(/^[0-9a-f-]{36}$/),
      patientName: 'Drita Leka',
      phone: '069777',
      status: 'scheduled',
      scheduledAt: '2024-05-04T10:00',
      scheduledServiceId: 2,
      scheduledDurationMinutes: 15,
      startedAt: null,
      endedAt: null,
      assignedUser: null,
      createdAt: expect.stringMatching(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/),
    });
    expect(Object.keys(session!)).toEqual([
      'id', 'patientId', 'patientSyncId', 'patientName', 'phone', 'status', 'scheduledAt', 'scheduledServiceId',
      'scheduledDurationMinutes', 'startedAt', 'endedAt', 'assignedUser', 'createdAt',
    ]);
  });
});

describe('clinical history', () => {
  it('holds consultations not deleted, drafts included, newest first, empty texts as null', async () => {
    const { store, patientId } = await setUp();
    const visit = await store.visits.createSession({ patientId });
    const add = async (name: string, kind: string, stamp: string) => {
      const id = await store.visitServices.addSessionService({ sessionId: visit, name, kind, status: 'draft' });
      await store.db.execute('UPDATE session_services SET created_at = $1 WHERE id = $2', [stamp, id]);
      return id;
    };
    const draft = await add('draft', 'consultation', '2024-05-01 09:00:00');
    await store.serviceDetails.upsertGeneralConsultation(draft, { subjective: 'kollë', plan: '' });
    const final = await add('final', 'consultation', '2024-04-01 09:00:00');
    await store.serviceDetails.upsertGeneralConsultation(final, { assessment: 'grip', prescriptions: 'Paracetamol' });
    await store.visitServices.updateSessionService(final, { status: 'final' });
    const deleted = await add('deleted', 'consultation', '2024-05-02 09:00:00');
    await store.serviceDetails.upsertGeneralConsultation(deleted, { subjective: 'x' });
    await store.visitServices.updateSessionService(deleted, { status: 'final' });
    await store.visitServices.deleteSessionService(deleted);
    await add('no findings', 'consultation', '2024-05-03 09:00:00');
    const simple = await add('simple', 'simple', '2024-05-04 09:00:00');
    await store.serviceDetails.upsertGeneralConsultation(simple, { subjective: 'y' });
    await store.visits.cancelSession(visit);

    expect(await store.visits.getPatientClinicalHistory(patientId)).toEqual([
      { id: draft, createdAt: '2024-05-01 09:00:00', subjective: 'kollë', objective: null, assessment: null, plan: null, prescriptions: null },
      { id: final, createdAt: '2024-04-01 09:00:00', subjective: null, objective: null, assessment: 'grip', plan: null, prescriptions: 'Paracetamol' },
    ]);
  });

  it("reads the start of the newest consultation's assessment, none when that one has none", async () => {
    const { store, patientId } = await setUp();
    expect(await store.visits.getPatientLastAssessment(patientId)).toBeNull();
    const visit = await store.visits.createSession({ patientId });
    const add = async (stamp: string, assessment?: string) => {
      const id = await store.visitServices.addSessionService({ sessionId: visit, name: stamp, kind: 'consultation', status: 'draft' });
      await store.db.execute('UPDATE session_services SET created_at = $1 WHERE id = $2', [stamp, id]);
      await store.serviceDetails.upsertGeneralConsultation(id, { assessment });
      return id;
    };
    await add('2024-04-01 09:00:00', 'grip');
    expect(await store.visits.getPatientLastAssessment(patientId)).toEqual({ text: 'grip', more: false });

    const long = await add('2024-05-01 09:00:00', `Bronkit ${'e'.repeat(2000)}`);
    expect(await store.visits.getPatientLastAssessment(patientId)).toEqual({ text: `Bronkit ${'e'.repeat(992)}`, more: true });

    await add('2024-06-01 09:00:00', '');
    expect(await store.visits.getPatientLastAssessment(patientId)).toBeNull();
    await store.db.execute("UPDATE session_services SET created_at = '2024-01-01 09:00:00' WHERE created_at = '2024-06-01 09:00:00'");
    await store.visitServices.deleteSessionService(long);
    expect(await store.visits.getPatientLastAssessment(patientId)).toEqual({ text: 'grip', more: false });
  });
});

describe('the activity time line', () => {
  it("holds the patient's, its visits' and their services' events, latest instant first, paged", async () => {
    const { store, patientId } = await setUp();
    const other = await store.patients.addPatient(patientInput({ firstName: 'Tjetër' }));
    await store.visits.createSession({ patientId: other });

    store.setNow('2024-05-01T10:00:00.000Z');
    const visit = await store.visits.createSession({ patientId });
    store.setNow('2024-05-01T10:05:00.000Z');
    const item = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status: 'draft' });
    store.setNow('2024-05-01T10:08:00.000Z');
    await store.visitServices.updateSessionService(item, { price: 5, status: 'final' });
    store.setNow('2024-05-01T10:10:00.000Z');
    await store.visitServices.deleteSessionService(item);
    // A database stamp sorts among ISO instants by the instant it denotes.
    await store.visits.endSession(visit, '2024-05-01 10:07:00');
    store.setNow('2024-05-01T10:20:00.000Z');
    await store.pediatric.addVaccination(patientId, 'MMR', 1, '2024-05-01');

    const expected = [
      ['patient', 'vaccination_added', '2024-05-01T10:20:00.000Z'],
      ['session_service', 'session_service.deleted', '2024-05-01T10:10:00.000Z'],
      ['session_service', 'session_service.finalized', '2024-05-01T10:08:00.000Z'],
      ['session', 'session.checked_out', '2024-05-01 10:07:00'],
      ['session_service', 'session_service.added', '2024-05-01T10:05:00.000Z'],
      ['session', 'session.checked_in', '2024-05-01T10:05:00.000Z'],
      ['session', 'session.created', '2024-05-01T10:00:00.000Z'],
      ['patient', 'patient.created', expect.any(String)],
    ];
    const timeline = await store.visits.getPatientActivityTimeline(patientId, 0, 20);
    expect(timeline.map((e) => [e.entityType, e.eventType, e.occurredAt])).toEqual(expected);
    expect(timeline[0]).toEqual({
      id: timeline[0].id,
      entityType: 'patient',
      eventType: 'vaccination_added',
      occurredAt: '2024-05-01T10:20:00.000Z',
      name: null,
      actorName: null,
    });
    expect(await store.visits.getPatientActivityTimelineCount(patientId)).toBe(8);
    expect((await store.visits.getPatientActivityTimeline(patientId, 3, 3)).map((e) => e.eventType)).toEqual([
      'session.checked_out',
      'session_service.added',
      'session.checked_in',
    ]);
    expect((await store.visits.getPatientActivityTimeline(other, 0, 20)).map((e) => e.eventType)).toEqual([
      'session.created',
      'patient.created',
    ]);
  });

  it("names a visit service's entry from its payload, and no other entry, whatever the payload holds", async () => {
    const { store, patientId } = await setUp();
    const visit = await store.visits.createSession({ patientId });
    await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status: 'draft' });
    const [{ syncId }] = await store.db.select<{ syncId: string }>(
      'SELECT ss.sync_id AS syncId FROM session_services ss WHERE ss.session_id = $1',
      [visit],
    );
    const payloads: [string | null, string | null][] = [
      ['{"name":"Checkup"}', 'Checkup'],
      ['{"name":42}', '42'],
      ['{"name":2.5}', '2.5'],
      ['{"name":null}', null],
      ['{"name":{"sq":"Vizitë"}}', null],
      ['{"price":20}', null],
      ['["Checkup"]', null],
      ['"Checkup"', null],
      ['not json {', null],
      ['', null],
      [null, null],
    ];
    await store.db.execute('DELETE FROM activities');
    for (const [i, [payload]] of payloads.entries()) {
      await store.db.execute(
        `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
         VALUES ('session_service', $1, 'session_service.added', $2, $3, 'd', $4)`,
        [syncId, `2024-05-01 10:${String(59 - i).padStart(2, '0')}:00`, payload, `e-${i}`],
      );
    }
    // A patient's event names nothing, though its payload (the record as registered) holds a name.
    await store.db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
       SELECT 'patient', sync_id, 'patient.created', '2024-05-01 09:00:00', '{"name":"Drita"}', 'd', 'e-p' FROM patients WHERE id = $1`,
      [patientId],
    );

    const timeline = await store.visits.getPatientActivityTimeline(patientId, 0, 20);
    expect(timeline.map((e) => e.name)).toEqual([...payloads.map(([, name]) => name), null]);
  });
});
