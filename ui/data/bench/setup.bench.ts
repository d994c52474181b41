// How long the set-up that runs on every window start takes on an up-to-date database holding
// 10,000 patients and 50,000 visits (each with a service and the events a visit leaves in the
// log), beside an up-to-date empty one. The set-up should not grow with the data: the aim is a
// ratio of at most 1.5. Prints the two figures and the ratio; it checks nothing.
import { afterAll, it } from 'vitest';

import type { Database } from '../store/connection';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';
import { openRawDatabase, openWindow } from '../testing/window';

const PATIENTS = 10_000;
const VISITS = 50_000;
const RUNS = 15;

const hosts: SqlHost[] = [];

afterAll(async () => {
  for (const host of hosts) await host.stop();
});

async function upToDateDatabase(): Promise<{ host: SqlHost; db: Database; deviceId: string }> {
  const host = await startSqlHost();
  hosts.push(host);
  const win = await openWindow(host);
  await win.db.initDatabase();
  return { host, db: await openRawDatabase(host), deviceId: win.device.getDeviceId() };
}

async function fill(db: Database, deviceId: string): Promise<void> {
  const numbers = (count: number) =>
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})`;
  await db.execute('BEGIN');
  await db.execute(
    `${numbers(PATIENTS)}
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, email, phone, city,
                           sync_id, device_id, needs_sync)
     SELECT 'Emri ' || i, 'Mbiemri ' || (i % 500), printf('J%08d', i), '1990-01-01', 'female', '', '069' || i,
            'Tiranë', printf('p-%08d', i), $1, 1 FROM n`,
    [deviceId],
  );
  await db.execute(
    `${numbers(VISITS)}
     INSERT INTO sessions (status, scheduled_at, started_at, ended_at, sync_id, device_id, patient_id, patient_sync_id)
     SELECT 'active', NULL, '2024-01-01T09:00:00.000Z', '2024-01-01T09:20:00.000Z', printf('s-%08d', i), $1,
            1 + (i % ${PATIENTS}), printf('p-%08d', 1 + (i % ${PATIENTS})) FROM n`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO session_services (session_id, session_sync_id, service_id, name, price, kind, status, sync_id, device_id)
     SELECT id, sync_id, 1, 'Konsultë', 20, 'consultation', 'final', 'ss' || substr(sync_id, 2), $1 FROM sessions`,
    [deviceId],
  );
  const events: Array<[string, string, string]> = [
    ['patient', 'patients', 'patient.created'],
    ['session', 'sessions', 'session.created'],
    ['session', 'sessions', 'session.checked_in'],
    ['session', 'sessions', 'session.checked_out'],
    ['session_service', 'session_services', 'session_service.added'],
    ['session_service', 'session_services', 'session_service.finalized'],
  ];
  for (const [entity, table, type] of events) {
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, sync_id, device_id)
       SELECT $1, sync_id, $2, '2024-01-01T09:00:00.000Z', id, NULL, sync_id || '-' || $2, $3 FROM ${table}`,
      [entity, type, deviceId],
    );
  }
  await db.execute('COMMIT');
}

async function timeSetUp(host: SqlHost): Promise<number> {
  const win = await openWindow(host);
  const log = console.log;
  console.log = () => undefined;
  try {
    const started = performance.now();
    await win.db.initDatabase();
    return performance.now() - started;
  } finally {
    console.log = log;
  }
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

it('measures the set-up of an up-to-date empty database and of one in long use', async () => {
  const empty = await upToDateDatabase();
  const full = await upToDateDatabase();
  await fill(full.db, full.deviceId);
  const [{ n: events }] = await full.db.select<{ n: number }>('SELECT COUNT(*) AS n FROM activities');

  // Warm-up, then the two kinds measured in turn so that drift of the machine hits both alike.
  await timeSetUp(empty.host);
  await timeSetUp(full.host);
  const emptyTimes: number[] = [];
  const fullTimes: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    emptyTimes.push(await timeSetUp(empty.host));
    fullTimes.push(await timeSetUp(full.host));
  }
  const emptyMs = median(emptyTimes);
  const fullMs = median(fullTimes);
  console.info(
    [
      `set-up, up-to-date empty database: ${emptyMs.toFixed(1)} ms (median of ${RUNS})`,
      `set-up, ${PATIENTS} patients, ${VISITS} visits, ${events} events: ${fullMs.toFixed(1)} ms (median of ${RUNS})`,
      `ratio: ${(fullMs / emptyMs).toFixed(2)} (aim: at most 1.5)`,
    ].join('\n'),
  );
});
