import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

async function withVisit(): Promise<{ store: TestStore; patientId: number; visit: number }> {
  const store = await openStore(host.current);
  const patientId = await store.patients.addPatient(patientInput());
  const visit = await store.visits.createSession({ patientId, scheduledAt: '2024-05-01T09:00' });
  return { store, patientId, visit };
}

async function serviceRow(store: TestStore, id: number) {
  const [row] = await store.db.select<Record<string, unknown>>('SELECT * FROM session_services WHERE id = $1', [id]);
  return row;
}

async function eventsOf(store: TestStore, entityType: string, syncId: string | null) {
  return store.db.select<{ event_type: string; payload: string | null; occurred_at: string }>(
    'SELECT event_type, payload, occurred_at FROM activities WHERE entity_type = $1 AND entity_sync_id = $2 ORDER BY id',
    [entityType, syncId],
  );
}

async function serviceEvents(store: TestStore, id: number) {
  return eventsOf(store, 'session_service', (await serviceRow(store, id)).sync_id as string);
}

describe('adding a service', () => {
  it.each([
    ['final', 1, 2],
    [undefined, 1, 2],
    ['draft', 0, 1],
  ])('with status %s leaves a draft with needs_sync %s', async (status, needsSync, hookRuns) => {
    const { store, visit } = await withVisit();
    await store.visitServices.addSessionService({ sessionId: visit, name: 'Warm-up' });
    let runs = 0;
    store.writeHook.registerWriteHook(() => {
      runs += 1;
    });
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status });
    expect(await serviceRow(store, id)).toMatchObject({
      status: 'draft',
      needs_sync: needsSync,
      price: 0,
      kind: 'simple',
      service_id: null,
      icon: null,
      color: null,
      device_id: store.device.getDeviceId(),
    });
    expect(await serviceEvents(store, id)).toEqual([
      expect.objectContaining({ event_type: 'session_service.added', payload: '{"service_id":null,"name":"Vizitë","kind":"simple","price":0}' }),
    ]);
    expect(runs).toBe(hookRuns);
  });

  it('copies what it is given and the visit sync id', async () => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({
      sessionId: visit,
      serviceId: 3,
      name: 'Konsultë',
      icon: 'clipboardPulse',
      color: 'blue',
      price: 20,
      kind: 'consultation',
      status: 'draft',
    });
    const [session] = await store.db.select<{ sync_id: string }>('SELECT sync_id FROM sessions WHERE id = $1', [visit]);
    expect(await serviceRow(store, id)).toMatchObject({
      session_id: visit,
      session_sync_id: session.sync_id,
      service_id: 3,
      name: 'Konsultë',
      icon: 'clipboardPulse',
      color: 'blue',
      price: 20,
      kind: 'consultation',
    });
  });

  it('starts the visit with the first service only', async () => {
    const { store, visit } = await withVisit();
    store.setNow('2024-05-01T09:05:00.000Z');
    await store.visitServices.addSessionService({ sessionId: visit, name: 'A', status: 'draft' });
    store.setNow('2024-05-01T09:25:00.000Z');
    await store.visitServices.addSessionService({ sessionId: visit, name: 'B', status: 'draft' });
    expect(await store.visits.getSessionById(visit)).toMatchObject({ status: 'active', startedAt: '2024-05-01T09:05:00.000Z' });
    const [session] = await store.db.select<{ sync_id: string }>('SELECT sync_id FROM sessions WHERE id = $1', [visit]);
    expect((await eventsOf(store, 'session', session.sync_id)).map((e) => e.event_type)).toEqual([
      'session.created',
      'session.checked_in',
    ]);
  });

  it('fails for a visit that does not exist or without a name', async () => {
    const { store, visit } = await withVisit();
    await expect(store.visitServices.addSessionService({ sessionId: 999, name: 'X' })).rejects.toMatch(/FOREIGN KEY/);
    await expect(store.visitServices.addSessionService({ sessionId: visit, name: null as unknown as string })).rejects.toMatch(
      /NOT NULL/,
    );
    expect(await store.db.select('SELECT id FROM session_services')).toEqual([]);
  });
});

describe('moving to another visit', () => {
  async function twoVisits() {
    const { store, patientId, visit: a } = await withVisit();
    const other = await store.patients.addPatient(patientInput({ firstName: 'Besnik' }));
    const b = await store.visits.createSession({ patientId: other });
    return { store, patientId, a, b };
  }

  it("ends this window's previous visit at its latest remaining service's stamp, once", async () => {
    const { store, a, b } = await twoVisits();
    const first = await store.visitServices.addSessionService({ sessionId: a, name: 'A1', status: 'draft' });
    const second = await store.visitServices.addSessionService({ sessionId: a, name: 'A2', status: 'draft' });
    await store.db.execute("UPDATE session_services SET created_at = '2024-05-01 09:10:00' WHERE id = $1", [first]);
    await store.db.execute("UPDATE session_services SET created_at = '2024-05-01 09:40:00' WHERE id = $1", [second]);
    const third = await store.visitServices.addSessionService({ sessionId: a, name: 'A3', status: 'draft' });
    await store.visitServices.deleteSessionService(third);
    await store.db.execute("UPDATE session_services SET created_at = '2024-05-01 09:30:00' WHERE id = $1", [
      await store.visitServices.addSessionService({ sessionId: a, name: 'A4', status: 'draft' }),
    ]);

    await store.visitServices.addSessionService({ sessionId: b, name: 'B1', status: 'draft' });
    expect((await store.visits.getSessionById(a))?.endedAt).toBe('2024-05-01 09:40:00');
    const [session] = await store.db.select<{ sync_id: string }>('SELECT sync_id FROM sessions WHERE id = $1', [a]);
    const checkouts = (await eventsOf(store, 'session', session.sync_id)).filter((e) => e.event_type === 'session.checked_out');
    expect(checkouts).toEqual([
      { event_type: 'session.checked_out', occurred_at: '2024-05-01 09:40:00', payload: '{"checked_out_at":"2024-05-01 09:40:00"}' },
    ]);
    await store.visitServices.addSessionService({ sessionId: b, name: 'B2', status: 'draft' });
    expect((await eventsOf(store, 'session', session.sync_id)).filter((e) => e.event_type === 'session.checked_out')).toHaveLength(1);
  });

  it.each<[string, (store: TestStore, a: number, aService: number) => Promise<void>, string | null]>([
    ['leaves it open when none of its services remain', (store, _a, s) => store.visitServices.deleteSessionService(s), null],
    ['leaves an already ended visit as it was', (store, a) => store.visits.endSession(a, '2024-05-01T08:00:00.000Z'), '2024-05-01T08:00:00.000Z'],
  ])('%s', async (_, before, endedAt) => {
    const { store, a, b } = await twoVisits();
    const aService = await store.visitServices.addSessionService({ sessionId: a, name: 'A1', status: 'draft' });
    await before(store, a, aService);
    await store.visitServices.addSessionService({ sessionId: b, name: 'B1', status: 'draft' });
    expect((await store.visits.getSessionById(a))?.endedAt).toBe(endedAt);
  });

  it('ends nothing after the window is reloaded', async () => {
    const { store, a, b } = await twoVisits();
    await store.visitServices.addSessionService({ sessionId: a, name: 'A1', status: 'draft' });
    const reloaded = await openStore(host.current);
    await reloaded.visitServices.addSessionService({ sessionId: b, name: 'B1', status: 'draft' });
    expect((await reloaded.visits.getSessionById(a))?.endedAt).toBeNull();
  });
});

describe('updating a service', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['a price alone keeps the name', { price: 12 }, { name: 'Vizitë', price: 12 }],
    ['a null price stores 0', { price: null }, { name: 'Vizitë', price: 0 }],
    ['a name changes the name', { name: 'Vizitë e gjatë' }, { name: 'Vizitë e gjatë', price: 5 }],
  ])('quietly as a draft: %s, with no event and no sync mark', async (_, update, expected) => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', price: 5, status: 'draft' });
    let runs = 0;
    store.writeHook.registerWriteHook(() => {
      runs += 1;
    });
    await store.visitServices.updateSessionService(id, { ...update, status: 'draft' });
    expect(await serviceRow(store, id)).toMatchObject({ ...expected, status: 'draft', needs_sync: 0 });
    expect((await serviceEvents(store, id)).map((e) => e.event_type)).toEqual(['session_service.added']);
    expect(runs).toBe(0);
    // The draft's own values survive a rebuild of its projection.
    await store.projections.rebuildProjections();
    expect(await serviceRow(store, id)).toMatchObject({ ...expected, status: 'draft' });
  });

  it('never turns a final service back into a draft with a late quiet save', async () => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', price: 5, status: 'draft' });
    await store.visitServices.updateSessionService(id, { price: 8, status: 'final' });
    await store.visitServices.updateSessionService(id, { price: 3, status: 'draft' });
    expect(await serviceRow(store, id)).toMatchObject({ status: 'final', price: 8 });
  });

  it('finalises with only a price: the payload holds only the price and the name stays', async () => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', price: 5, status: 'draft' });
    await store.db.execute('UPDATE session_services SET needs_sync = 0 WHERE id = $1', [id]);
    await store.visitServices.updateSessionService(id, { price: 0, status: 'final' });
    expect(await serviceRow(store, id)).toMatchObject({ status: 'final', name: 'Vizitë', price: 0, needs_sync: 1 });
    expect((await serviceEvents(store, id)).at(-1)).toMatchObject({ event_type: 'session_service.finalized', payload: '{"price":0}' });
  });

  it.each([
    ['a draft stays a draft', 'draft', 'draft'],
    ['a final service stays final', 'final', 'final'],
  ])('without a status records an edit after finalising: %s', async (_, before, after) => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status: 'draft' });
    if (before === 'final') await store.visitServices.updateSessionService(id, { status: 'final' });
    await store.visitServices.updateSessionService(id, { name: 'Vizitë 2', price: null });
    expect(await serviceRow(store, id)).toMatchObject({ status: after, name: 'Vizitë 2', price: 0 });
    expect((await serviceEvents(store, id)).at(-1)).toMatchObject({
      event_type: 'session_service.edited_after_final',
      payload: '{"name":"Vizitë 2","price":null}',
    });
  });

  it('gives a service of older data without a sync id one, so it can be finalised', async () => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status: 'draft' });
    await store.db.execute('UPDATE session_services SET sync_id = NULL WHERE id = $1', [id]);
    await store.visitServices.updateSessionService(id, { price: 9, status: 'final' });
    const row = await serviceRow(store, id);
    expect(row).toMatchObject({ status: 'final', price: 9 });
    expect((await serviceEvents(store, id)).map((e) => e.event_type)).toEqual(['session_service.finalized']);
  });

  it('tells when a final service was last edited; finalising is no edit', async () => {
    const { store, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'Vizitë', status: 'draft' });
    await store.visitServices.updateSessionService(id, { price: 1, status: 'final' });
    expect(await store.visitServices.getSessionServiceEditedAt(id)).toBeNull();
    store.setNow('2024-05-01T11:00:00.000Z');
    await store.visitServices.updateSessionService(id, { price: 2 });
    store.setNow('2024-05-01T12:00:00.000Z');
    await store.visitServices.updateSessionService(id, { price: 3 });
    store.setNow('2024-05-01T13:00:00.000Z');
    await store.visitServices.updateSessionService(id, { price: 4, status: 'final' });
    expect(await store.visitServices.getSessionServiceEditedAt(id)).toBe('2024-05-01T12:00:00.000Z');
    expect(await store.visitServices.getSessionServiceEditedAt(999)).toBeNull();
  });

  it('does nothing for a service that does not exist', async () => {
    const { store } = await withVisit();
    await store.visitServices.updateSessionService(999, { price: 1, status: 'draft' });
    await store.visitServices.updateSessionService(999, { price: 1, status: 'final' });
    await store.visitServices.deleteSessionService(999);
    expect(await store.db.select("SELECT id FROM activities WHERE entity_type = 'session_service'")).toEqual([]);
  });
});

describe('removing a service', () => {
  it('deletes a draft with its findings and lowers the charges', async () => {
    const { store, visit } = await withVisit();
    const kept = await store.visitServices.addSessionService({ sessionId: visit, name: 'A', price: 10, status: 'draft' });
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'B', price: 15.5, kind: 'consultation', status: 'draft' });
    await store.serviceDetails.upsertGeneralConsultation(id, { plan: 'pushim' });
    const syncId = (await serviceRow(store, id)).sync_id as string;
    expect(await store.visitServices.getSessionCharges(visit)).toBe(25.5);

    await store.visitServices.deleteSessionService(id);
    expect(await serviceRow(store, id)).toBeUndefined();
    expect(await store.db.select('SELECT id FROM general_consultation_service')).toEqual([]);
    expect((await eventsOf(store, 'session_service', syncId)).map((e) => e.event_type)).toEqual([
      'session_service.added',
      'session_service.deleted',
    ]);
    expect(await store.visitServices.getSessionCharges(visit)).toBe(10);
    expect((await store.visitServices.getSessionServices(visit)).map((s) => s.id)).toEqual([kept]);
  });

  it('soft-deletes a final service at its event time, keeping its findings and its patient', async () => {
    const { store, patientId, visit } = await withVisit();
    const id = await store.visitServices.addSessionService({ sessionId: visit, name: 'A', price: 10, status: 'draft' });
    await store.serviceDetails.upsertGeneralService(id, 'shënim');
    await store.visitServices.updateSessionService(id, { price: 10, status: 'final' });
    store.setNow('2024-05-01T15:00:00.000Z');
    await store.visitServices.deleteSessionService(id);

    expect(await serviceRow(store, id)).toMatchObject({ status: 'final', deleted_at: '2024-05-01T15:00:00.000Z', needs_sync: 1 });
    expect(await store.db.select('SELECT notes FROM general_service')).toEqual([{ notes: 'shënim' }]);
    expect(await store.visitServices.getSessionServiceById(id)).toBeNull();
    expect(await store.visitServices.getSessionServices(visit)).toEqual([]);
    expect(await store.visitServices.getSessionCharges(visit)).toBe(0);
    expect(await store.visitServices.getSessionServicePatientContext(id)).toEqual({ patientId });
    // A later event leaves the deletion in place.
    await store.visitServices.updateSessionService(id, { price: 11 });
    expect((await serviceRow(store, id)).deleted_at).toBe('2024-05-01T15:00:00.000Z');
  });
});

describe('reading services', () => {
  it('attaches findings by kind: JSON for consultations, notes for simple services', async () => {
    const { store, visit } = await withVisit();
    await store.visitServices.addSessionService({ sessionId: visit, name: 'A', status: 'draft' });
    const blank = await store.visitServices.addSessionService({ sessionId: visit, name: 'B', status: 'draft' });
    await store.serviceDetails.upsertGeneralService(blank, null);
    const consultation = await store.visitServices.addSessionService({ sessionId: visit, name: 'C', kind: 'consultation', status: 'draft' });
    await store.serviceDetails.upsertGeneralConsultation(consultation, { subjective: 'kollë', heartRate: '90' });
    const pediatric = await store.visitServices.addSessionService({ sessionId: visit, name: 'D', kind: 'pediatric', status: 'draft' });
    await store.db.execute("UPDATE session_services SET created_at = '2024-05-01 08:00:00' WHERE id = $1", [pediatric]);

    const services = await store.visitServices.getSessionServices(visit);
    expect(services.map((s) => [s.name, s.formData, s.notes])).toEqual([
      ['D', null, null],
      ['A', null, null],
      ['B', null, ''],
      [
        'C',
        '{"subjective":"kollë","objective":"","assessment":"","plan":"","prescriptions":"","recommendations":"","bp":"","heartRate":"90","temperature":"","spo2":"","weight":"","height":""}',
        null,
      ],
    ]);
    expect(Object.keys(services[0])).toEqual([
      'id', 'sessionId', 'serviceId', 'name', 'icon', 'color', 'price', 'kind', 'status', 'createdAt', 'updatedAt', 'formData', 'notes',
    ]);
    expect(await store.visitServices.getSessionServiceById(consultation)).toEqual(services[3]);
  });

  it('sums charges as plain numbers, counting a missing or non-numeric price 0', async () => {
    const { store, visit } = await withVisit();
    for (const price of [10, 15.5, 0.1, 0.2]) await store.visitServices.addSessionService({ sessionId: visit, name: 'X', price, status: 'draft' });
    const nulled = await store.visitServices.addSessionService({ sessionId: visit, name: 'Y', status: 'draft' });
    await store.db.execute('UPDATE session_services SET price = NULL WHERE id = $1', [nulled]);
    const texted = await store.visitServices.addSessionService({ sessionId: visit, name: 'Z', status: 'draft' });
    await store.db.execute("UPDATE session_services SET price = 'falas' WHERE id = $1", [texted]);
    expect(await store.visitServices.getSessionCharges(visit)).toBe(10 + 15.5 + 0.1 + 0.2);
    expect(await store.visitServices.getSessionCharges(999)).toBe(0);
  });
});

describe('services by local calendar date', () => {
  /** Adds a service stamped at a local wall-clock time, stored in the database's UTC form. */
  async function serviceAt(store: TestStore, visit: number, local: string, name = local): Promise<number> {
    const id = await store.visitServices.addSessionService({ sessionId: visit, name, status: 'draft' });
    const stamp = store.time.toDatabaseStamp(store.localDates.parseLocalDateTime(local)!);
    await store.db.execute('UPDATE session_services SET created_at = $1 WHERE id = $2', [stamp, id]);
    return id;
  }

  it.each<[string, string, string, string[]]>([
    ['a day takes in 00:30 local and 23:59:59 local', '2024-05-01', '2024-05-01', ['2024-05-01T00:30', '2024-05-01T23:59:59']],
    ['the day before holds none of them', '2024-04-30', '2024-04-30', ['2024-04-30T23:59:59']],
    ['a span is inclusive at both ends', '2024-04-30', '2024-05-02', ['2024-04-30T23:59:59', '2024-05-01T00:30', '2024-05-01T23:59:59', '2024-05-02T00:00']],
    ['from after to gives nothing', '2024-05-02', '2024-05-01', []],
    ['a text that is no date gives nothing', 'yesterday', '2024-05-01', []],
  ])('%s', async (_, from, to, expected) => {
    const { store, visit } = await withVisit();
    for (const local of ['2024-04-30T23:59:59', '2024-05-01T00:30', '2024-05-01T23:59:59', '2024-05-02T00:00']) {
      await serviceAt(store, visit, local);
    }
    const rows = await store.visitServices.getSessionServicesBetween(from, to);
    expect(rows.map((r) => r.name)).toEqual(expected);
    for (const row of rows) expect(row.createdAt).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);
  });

  it('includes drafts and services of cancelled visits, not deleted ones, and reads ISO stamps too', async () => {
    const { store, visit } = await withVisit();
    const draft = await serviceAt(store, visit, '2024-05-01T08:00', 'draft');
    const gone = await serviceAt(store, visit, '2024-05-01T09:00', 'gone');
    await store.visitServices.updateSessionService(gone, { status: 'final' });
    await store.visitServices.deleteSessionService(gone);
    const iso = await serviceAt(store, visit, '2024-05-01T10:00', 'iso');
    await store.db.execute('UPDATE session_services SET created_at = $1 WHERE id = $2', [
      new Date(store.localDates.parseLocalDateTime('2024-05-01T10:00')!).toISOString(),
      iso,
    ]);
    await store.visits.cancelSession(visit);
    const rows = await store.visitServices.getSessionServicesBetween('2024-05-01', '2024-05-01');
    expect(rows.map((r) => r.id)).toEqual([draft, iso]);
    expect(Object.keys(rows[0])).toEqual(['id', 'sessionId', 'serviceId', 'name', 'price', 'kind', 'createdAt']);
  });
});
