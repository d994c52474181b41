// Runs under UTC and under TZ=Europe/Tirane: the event order compares the instants that stamps
// and ISO times denote, whatever the local zone.
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import type { Database, SqlValue } from '../store/connection';
import { dumpDatabase } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openRawDatabase, openWindow, sequentialUuids, type TestWindow } from '../testing/window';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';

type Table = 'sessions' | 'session_services' | 'patients';

interface LogEntry {
  type: string;
  at: string;
  payload?: unknown;
  /** Stored as given instead of as JSON. */
  rawPayload?: string;
  device?: string;
  seq?: number;
}

interface Case {
  name: string;
  table: Table;
  row: Record<string, SqlValue>;
  events: LogEntry[];
  expected: Record<string, SqlValue>;
}

const T0 = '2024-05-01T08:00:00.000Z';
const T1 = '2024-05-01T09:00:00.000Z';
const T2 = '2024-05-01T09:40:00.000Z';
const T3 = '2024-05-01T10:00:00.000Z';
const T4 = '2024-05-01T11:00:00.000Z';
// The local midnight of an earlier day, as the patient-detail screen passes it for a backdated
// visit: under Europe/Tirane this is 22:00 or 23:00 UTC of the day before.
const EARLIER_LOCAL_MIDNIGHT = new Date(2024, 3, 20).toISOString();

const created = (payload: Record<string, unknown>, at = T0): LogEntry => ({ type: 'session.created', at, payload });
const booked = { status: 'scheduled', scheduled_at: '2024-05-01T09:00', scheduled_service_id: 1, scheduled_duration_minutes: 30 };
const bookedRow = { status: 'scheduled', scheduled_at: '2024-05-01T09:00', scheduled_service_id: 1, scheduled_duration_minutes: 30 };
const visitState = (status: string, startedAt: SqlValue = null, endedAt: SqlValue = null) => ({
  status,
  scheduled_at: '2024-05-01T09:00',
  scheduled_service_id: 1,
  scheduled_duration_minutes: 30,
  started_at: startedAt,
  ended_at: endedAt,
});
const added = (at = T0): LogEntry => ({
  type: 'session_service.added',
  at,
  payload: { service_id: 1, name: 'Konsultë', kind: 'consultation', price: 20 },
});
const serviceRow = { name: 'Konsultë', price: 20, status: 'draft' };
const allTwelveOf = (personalNumber: string) => ({
  firstName: 'Ana',
  lastName: 'Hoxha',
  personalNumber,
  dateOfBirth: '1990-01-01',
  gender: 'female',
  email: 'ana@example.com',
  phone: '0691234567',
  city: 'Tiranë',
  bloodType: 'A+',
  allergies: '',
  medicalHistory: '',
  parentName: '',
});
const allTwelve = allTwelveOf('J90101001A');
const patientRowOf = (personalNumber: string) => ({
  first_name: 'Ana',
  last_name: 'Hoxha',
  personal_number: personalNumber,
  date_of_birth: '1990-01-01',
  gender: 'female',
  email: 'ana@example.com',
  phone: '0691234567',
  city: 'Tiranë',
  blood_type: 'A+',
  allergies: '',
  medical_history: '',
  parent_name: '',
});

const CASES: Case[] = [
  {
    name: 'a visit booked, then checked in and out, is active with its schedule and both times',
    table: 'sessions',
    row: bookedRow,
    events: [
      created(booked),
      { type: 'session.checked_in', at: T1, payload: { checked_in_at: T1 } },
      { type: 'session.checked_out', at: T2, payload: { checked_out_at: T2 } },
    ],
    expected: visitState('active', T1, T2),
  },
  {
    name: 'a cancelled visit keeps its schedule',
    table: 'sessions',
    row: bookedRow,
    events: [created(booked), { type: 'session.cancelled', at: T1 }],
    expected: visitState('cancelled'),
  },
  {
    name: 'a check-in after a cancellation makes the visit active again',
    table: 'sessions',
    row: bookedRow,
    events: [created(booked), { type: 'session.cancelled', at: T1 }, { type: 'session.checked_in', at: T2, payload: { checked_in_at: T2 } }],
    expected: visitState('active', T2),
  },
  {
    name: 'a creation with the older status "checked_in" reads active',
    table: 'sessions',
    row: bookedRow,
    events: [created({ ...booked, status: 'checked_in' })],
    expected: visitState('active'),
  },
  {
    name: 'a check-in without a time keeps the earlier start',
    table: 'sessions',
    row: bookedRow,
    events: [
      created(booked),
      { type: 'session.checked_in', at: T1, payload: { checked_in_at: T1 } },
      { type: 'session.checked_in', at: T2, payload: {} },
    ],
    expected: visitState('active', T1),
  },
  {
    name: 'a visit created now and started at the local midnight of an earlier day is active from then',
    table: 'sessions',
    row: bookedRow,
    events: [
      created(booked, T3),
      { type: 'session.checked_in', at: EARLIER_LOCAL_MIDNIGHT, payload: { checked_in_at: EARLIER_LOCAL_MIDNIGHT } },
    ],
    expected: visitState('active', EARLIER_LOCAL_MIDNIGHT),
  },
  {
    name: 'a stamp at 10:00:00 comes after an ISO time at 09:59:59.999 of the same day',
    table: 'sessions',
    row: bookedRow,
    events: [
      { type: 'session.checked_out', at: '2024-05-01 10:00:00', payload: { checked_out_at: 'stamp' } },
      { type: 'session.checked_out', at: '2024-05-01T09:59:59.999Z', payload: { checked_out_at: 'iso' } },
    ],
    expected: { ended_at: 'stamp' },
  },
  {
    name: 'a stamp at 10:00:00 comes before an ISO time at 10:00:00.001',
    table: 'sessions',
    row: bookedRow,
    events: [
      { type: 'session.checked_out', at: '2024-05-01T10:00:00.001Z', payload: { checked_out_at: 'iso' } },
      { type: 'session.checked_out', at: '2024-05-01 10:00:00', payload: { checked_out_at: 'stamp' } },
    ],
    expected: { ended_at: 'iso' },
  },
  {
    name: 'a stamp and an ISO time of the same instant tie, and the device decides',
    table: 'sessions',
    row: bookedRow,
    events: [
      { type: 'session.checked_out', at: '2024-05-01 10:00:00', payload: { checked_out_at: 'device a' }, device: 'dev-a' },
      { type: 'session.checked_out', at: '2024-05-01T10:00:00.000Z', payload: { checked_out_at: 'device b' }, device: 'dev-b' },
    ],
    expected: { ended_at: 'device b' },
  },
  {
    name: 'on a tie of time and device the sequence number decides',
    table: 'sessions',
    row: bookedRow,
    events: [
      { type: 'session.checked_out', at: T2, payload: { checked_out_at: 'seq 2' }, seq: 2 },
      { type: 'session.checked_out', at: T2, payload: { checked_out_at: 'seq 1' }, seq: 1 },
    ],
    expected: { ended_at: 'seq 2' },
  },
  {
    name: 'an older visit whose synthesised creation lacks the booked service keeps its stored schedule',
    table: 'sessions',
    row: { status: 'cancelled', scheduled_at: '2023-01-01T10:00', scheduled_service_id: 4, scheduled_duration_minutes: 45 },
    events: [
      created({ status: 'cancelled', scheduled_at: '2023-01-01T10:00' }, '2023-01-01 09:00:00'),
      { type: 'session.cancelled', at: '2023-01-01 09:30:00' },
    ],
    expected: { status: 'cancelled', scheduled_at: '2023-01-01T10:00', scheduled_service_id: 4, scheduled_duration_minutes: 45 },
  },
  {
    name: 'a visit imported without events keeps every stored value',
    table: 'sessions',
    row: { status: 'active', scheduled_at: null, started_at: '2023-03-03 10:00:00', ended_at: '2023-03-03 10:30:00' },
    events: [],
    expected: { status: 'active', scheduled_at: null, started_at: '2023-03-03 10:00:00', ended_at: '2023-03-03 10:30:00' },
  },
  {
    name: 'a service with only its added event is a draft, even inserted as final',
    table: 'session_services',
    row: { ...serviceRow, status: 'final' },
    events: [added()],
    expected: { status: 'draft', name: 'Konsultë', price: 20, deleted_at: null },
  },
  {
    name: 'finalising with only a price of 0 keeps the name and sets the price to 0',
    table: 'session_services',
    row: serviceRow,
    events: [added(), { type: 'session_service.finalized', at: T1, payload: { price: 0 } }],
    expected: { status: 'final', name: 'Konsultë', price: 0, deleted_at: null },
  },
  {
    name: 'a deleted service keeps its deletion time through later events',
    table: 'session_services',
    row: serviceRow,
    events: [
      added(),
      { type: 'session_service.finalized', at: T1, payload: { price: 25 } },
      { type: 'session_service.deleted', at: T3 },
      { type: 'session_service.edited_after_final', at: T4, payload: { name: null, price: 30 } },
    ],
    expected: { status: 'final', name: 'Konsultë', price: 30, deleted_at: T3 },
  },
  {
    name: 'two events equal in time, device and seq fold in the order they were written',
    table: 'session_services',
    row: { ...serviceRow, status: 'final' },
    events: [
      { type: 'session_service.added', at: '2023-04-04 10:00:00', seq: 0 },
      { type: 'session_service.finalized', at: '2023-04-04 10:00:00', seq: 0 },
    ],
    expected: { status: 'final', name: 'Konsultë', price: 20 },
  },
  {
    name: 'a draft keeps the price its quiet save stored after the added event',
    table: 'session_services',
    row: { ...serviceRow, price: 35 },
    events: [added()],
    expected: { status: 'draft', name: 'Konsultë', price: 35 },
  },
  {
    name: 'an older service keeps the price and deletion time its synthesised history lacks',
    table: 'session_services',
    row: { name: 'Vizitë', price: 18, status: 'final', deleted_at: '2023-02-02 10:00:00' },
    events: [
      { type: 'session_service.added', at: '2023-02-01 10:00:00', seq: 0 },
      { type: 'session_service.finalized', at: '2023-02-01 10:05:00', seq: 0 },
    ],
    expected: { status: 'final', name: 'Vizitë', price: 18, deleted_at: '2023-02-02 10:00:00' },
  },
  {
    name: 'an event whose payload is not JSON is skipped and the others still fold',
    table: 'session_services',
    row: serviceRow,
    events: [added(), { type: 'session_service.finalized', at: T1, rawPayload: '{"price": 12' }, { type: 'session_service.edited_after_final', at: T2, payload: { price: 14 } }],
    expected: { status: 'draft', price: 14 },
  },
  {
    name: 'a patient updated with an empty e-mail and a null first name keeps the stored first name',
    table: 'patients',
    row: patientRowOf('J1'),
    events: [
      { type: 'patient.created', at: T0, payload: allTwelveOf('J1') },
      { type: 'patient.demographics_updated', at: T1, payload: { ...allTwelveOf('J1'), email: '', firstName: null } },
    ],
    expected: { ...patientRowOf('J1'), email: '' },
  },
  {
    name: 'a null in an optional field clears it, and unknown keys and vaccinations change nothing',
    table: 'patients',
    row: patientRowOf('J2'),
    events: [
      { type: 'patient.created', at: T0, payload: allTwelveOf('J2') },
      { type: 'patient.demographics_updated', at: T1, payload: { bloodType: null, nickname: 'Ani', city: 'Shkodër' } },
      { type: 'vaccination_added', at: T2, payload: { vaccineKey: 'Hepatiti B (HepB)', doseNumber: 1, administeredAt: '2024-05-01' } },
    ],
    expected: { ...patientRowOf('J2'), blood_type: null, city: 'Shkodër' },
  },
  {
    name: 'an older patient whose synthesised creation has no payload keeps its details',
    table: 'patients',
    row: { ...patientRowOf('J3'), email: 'old@example.com', allergies: 'Penicilinë', parent_name: 'Gjergj' },
    events: [{ type: 'patient.created', at: '2022-01-01 09:00:00', seq: 0 }],
    expected: { ...patientRowOf('J3'), email: 'old@example.com', allergies: 'Penicilinë', parent_name: 'Gjergj' },
  },
];

async function insertRow(db: Database, table: Table, syncId: string, row: Record<string, SqlValue>) {
  const base: Record<string, SqlValue> = table === 'sessions' ? { patient_id: 1 } : table === 'session_services' ? { session_id: 1 } : {};
  const values = { ...base, ...row, sync_id: syncId };
  const columns = Object.keys(values);
  await db.execute(
    `INSERT INTO ${table} (${columns.join(', ')}) VALUES (${columns.map((_, i) => `$${i + 1}`).join(', ')})`,
    Object.values(values),
  );
}

const ENTITY: Record<Table, string> = { sessions: 'session', session_services: 'session_service', patients: 'patient' };

async function insertEvents(db: Database, table: Table, syncId: string, events: LogEntry[]) {
  for (const event of events) {
    const payload = event.rawPayload ?? (event.payload === undefined ? null : JSON.stringify(event.payload));
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, device_id, sync_id)
       VALUES ($1, $2, $3, $4, $5, $6, $7, $8)`,
      [ENTITY[table], syncId, event.type, event.at, event.seq ?? 1, payload, event.device ?? 'dev-a', crypto.randomUUID()],
    );
  }
}

describe('rebuilding every projection from the log', () => {
  let host: SqlHost;
  let db: Database;
  let warnings: string[];
  let afterFirstRebuild: string;

  beforeAll(async () => {
    host = await startSqlHost();
    const win = await openWindow(host);
    await win.db.initDatabase();
    db = await openRawDatabase(host);
    await db.execute("INSERT INTO sessions (id, patient_id, sync_id) VALUES (1, 1, 'parent-visit')");
    for (const [index, c] of CASES.entries()) {
      await insertRow(db, c.table, `case-${index}`, c.row);
      await insertEvents(db, c.table, `case-${index}`, c.events);
    }
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await win.projections.rebuildProjections();
    afterFirstRebuild = await dumpDatabase(db);
    await win.projections.rebuildProjections();
    warnings = warn.mock.calls.map((call) => String(call[0]));
    warn.mockRestore();
  });

  afterAll(async () => {
    await host.stop();
  });

  it.each(CASES.map((c, index) => [c.name, c, index] as const))('%s', async (_, c, index) => {
    const columns = Object.keys(c.expected);
    const [row] = await db.select(`SELECT ${columns.join(', ')} FROM ${c.table} WHERE sync_id = $1`, [`case-${index}`]);
    expect(row).toEqual(c.expected);
  });

  it('warns with the id of the activity whose payload is not JSON', async () => {
    const [bad] = await db.select<{ id: number }>("SELECT id FROM activities WHERE payload = '{\"price\": 12'");
    expect(warnings).toContain(`Activity ${bad.id} skipped: its payload is not valid JSON`);
  });

  it('writes the same values when run again over the same events', async () => {
    expect(await dumpDatabase(db)).toBe(afterFirstRebuild);
  });
});

describe('rebuilding more entities than one read takes', () => {
  const host = useSqlHost();

  it('folds each entity from its own events, across the batches, and writes only what changed', async () => {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    const db = await openRawDatabase(host.current);
    const count = 1_234;
    const numbers = `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})`;
    await db.execute(`${numbers} INSERT INTO sessions (patient_id, status, sync_id) SELECT 1, 'scheduled', 'v-' || i FROM n`);
    await db.execute(
      `${numbers} INSERT INTO session_services (session_id, name, price, status, sync_id)
       SELECT i, 'Vizitë', 0.5, 'final', 'vs-' || i FROM n`,
    );
    // Every third visit is cancelled, every visit service priced again by its own number.
    await db.execute(
      `${numbers} INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, sync_id)
       SELECT 'session', 'v-' || i, 'session.cancelled', '${T1}', i, NULL, 'c-' || i FROM n WHERE i % 3 = 0
       UNION ALL
       SELECT 'session_service', 'vs-' || i, 'session_service.edited_after_final', '${T1}', i,
              json_object('price', i), 'e-' || i FROM n`,
    );
    const writes: string[] = [];
    host.current.onRequest((request) => {
      const query = (request.args as { query?: unknown }).query;
      if (typeof query === 'string' && query.startsWith('UPDATE')) writes.push(query);
    });
    await win.projections.rebuildProjections();
    expect(await db.select("SELECT COUNT(*) AS n FROM sessions WHERE status = 'cancelled'")).toEqual([{ n: Math.floor(count / 3) }]);
    expect(await db.select('SELECT COUNT(*) AS n FROM session_services WHERE price = session_id')).toEqual([{ n: count }]);
    expect(writes).toHaveLength(Math.floor(count / 3) + count);
    writes.length = 0;
    await win.projections.rebuildProjections();
    expect(writes).toEqual([]);
  });
});

describe('rebuilding one entity', () => {
  const host = useSqlHost();

  async function freshWindow(): Promise<{ win: TestWindow; db: Database }> {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    return { win, db: await openRawDatabase(host.current) };
  }

  it('changes nothing for an empty log, another entity type or an entity without a row', async () => {
    const { win, db } = await freshWindow();
    await db.execute("INSERT INTO sessions (patient_id, status, sync_id) VALUES (1, 'scheduled', 's-1')");
    const before = await dumpDatabase(db);
    await win.projections.rebuildProjections();
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, sync_id) VALUES
         ('guardian', 's-1', 'session.cancelled', '${T1}', 1, 'a-1'),
         ('session', 'gone', 'session.cancelled', '${T1}', 2, 'a-2')`,
    );
    const withEvents = await dumpDatabase(db);
    expect(withEvents).not.toBe(before);
    await win.projections.rebuildProjectionForEntity('guardian', 's-1');
    await win.projections.rebuildProjections();
    expect(await dumpDatabase(db)).toBe(withEvents);
  });

  it('reproduces the rows that appending operations leave, when everything is rebuilt later', async () => {
    const { win, db } = await freshWindow();
    win.time.setClock(() => Date.parse(T0));
    win.uuid.setUuidSource(sequentialUuids('d0000000'));
    const { recordActivity } = win.activities;
    const { rebuildProjectionForEntity } = win.projections;

    // A booked visit, started at a backdated local midnight and ended with a database stamp.
    await db.execute(
      `INSERT INTO sessions (patient_id, status, scheduled_at, scheduled_service_id, scheduled_duration_minutes, sync_id)
       VALUES (1, 'scheduled', '2024-05-01T09:00', 1, 30, 'v-1')`,
    );
    await recordActivity({ entityType: 'session', entitySyncId: 'v-1', eventType: 'session.created', payload: booked });
    await rebuildProjectionForEntity('session', 'v-1');
    await recordActivity({
      entityType: 'session',
      entitySyncId: 'v-1',
      eventType: 'session.checked_in',
      occurredAt: EARLIER_LOCAL_MIDNIGHT,
      payload: { checked_in_at: EARLIER_LOCAL_MIDNIGHT },
    });
    await rebuildProjectionForEntity('session', 'v-1');
    await recordActivity({
      entityType: 'session',
      entitySyncId: 'v-1',
      eventType: 'session.checked_out',
      occurredAt: '2024-05-01 08:30:00',
      payload: { checked_out_at: '2024-05-01 08:30:00' },
    });
    await rebuildProjectionForEntity('session', 'v-1');

    // A service added, quietly saved as a draft with a new price, finalised, then edited.
    await db.execute("INSERT INTO session_services (session_id, name, price, kind, status, sync_id) VALUES (1, 'Konsultë', 20, 'consultation', 'draft', 'vs-1')");
    await recordActivity({ entityType: 'session_service', entitySyncId: 'vs-1', eventType: 'session_service.added', payload: { service_id: 1, name: 'Konsultë', kind: 'consultation', price: 20 } });
    await rebuildProjectionForEntity('session_service', 'vs-1');
    await db.execute("UPDATE session_services SET price = 22, status = 'draft' WHERE sync_id = 'vs-1'");
    await rebuildProjectionForEntity('session_service', 'vs-1');
    expect(await db.select("SELECT status, price FROM session_services WHERE sync_id = 'vs-1'")).toEqual([{ status: 'draft', price: 22 }]);
    await recordActivity({ entityType: 'session_service', entitySyncId: 'vs-1', eventType: 'session_service.finalized', payload: { price: 25 } });
    await rebuildProjectionForEntity('session_service', 'vs-1');

    // A patient registered, then edited.
    await db.execute(
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, email, phone, city, sync_id)
       VALUES ('Ana', 'Hoxha', 'J90101001A', '1990-01-01', 'female', 'ana@example.com', '0691234567', 'Tiranë', 'pt-1')`,
    );
    await recordActivity({ entityType: 'patient', entitySyncId: 'pt-1', eventType: 'patient.created', payload: allTwelve });
    await rebuildProjectionForEntity('patient', 'pt-1');
    await recordActivity({ entityType: 'patient', entitySyncId: 'pt-1', eventType: 'patient.demographics_updated', payload: { ...allTwelve, phone: '0699999999', allergies: 'Polen' } });
    await rebuildProjectionForEntity('patient', 'pt-1');

    expect(await db.select("SELECT status, started_at, ended_at, scheduled_service_id FROM sessions WHERE sync_id = 'v-1'")).toEqual([
      { status: 'active', started_at: EARLIER_LOCAL_MIDNIGHT, ended_at: '2024-05-01 08:30:00', scheduled_service_id: 1 },
    ]);
    expect(await db.select("SELECT status, name, price FROM session_services WHERE sync_id = 'vs-1'")).toEqual([
      { status: 'final', name: 'Konsultë', price: 25 },
    ]);
    expect(await db.select("SELECT phone, allergies, email FROM patients WHERE sync_id = 'pt-1'")).toEqual([
      { phone: '0699999999', allergies: 'Polen', email: 'ana@example.com' },
    ]);

    const rows = await dumpDatabase(db);
    await win.projections.rebuildProjections();
    expect(await dumpDatabase(db)).toBe(rows);
  });
});
