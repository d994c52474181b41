// How long export and import take for a practice of 10,000 patients with 50,000 visits, each with
// a consultation and its findings, and the events they leave in the log; beside `sqlite3 -json`
// reading the same twelve tables from the same file. The aims: export (rows read and the text
// written) within three times the command-line read, and memory that stays within a few times
// the file's size. Prints the figures; it checks nothing but that the import gave every row back.
//   npx vitest run --config ui/data/bench/vitest.config.ts backup
import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, expect, it } from 'vitest';

import { BACKUP_TABLES } from '../backupFormat';
import type { Database } from '../connection';
import { openBackupStore } from '../fixtures/backup/store';
import { startSqlHost, type SqlHost } from '../../test-support/sqlHost';
import { openRawDatabase } from '../testing/window';

const PATIENTS = 10_000;
const VISITS = 50_000;
const RUNS = 3;
const run = promisify(execFile);

let host: SqlHost | undefined;

afterAll(async () => {
  await host?.stop();
});

async function fill(db: Database, deviceId: string): Promise<void> {
  const numbers = (count: number) => `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})`;
  await db.execute('BEGIN');
  await db.execute(
    `${numbers(PATIENTS)}
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, email, phone, city,
                           allergies, sync_id, device_id, needs_sync)
     SELECT 'Emri ' || i, 'Mbiemri ' || (i % 500), printf('J%08d', i), '1990-01-01', 'female', 'a' || i || '@example.com',
            '069' || i, 'Tiranë', 'Asnjë', printf('p-%08d', i), $1, 1 FROM n`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO patient_guardians (patient_id, name, relationship, phone, is_primary) SELECT id, 'Prind ' || id, 'mother', '068', 1 FROM patients`,
  );
  await db.execute(
    `${numbers(VISITS)}
     INSERT INTO sessions (status, scheduled_at, started_at, ended_at, sync_id, device_id, patient_id, patient_sync_id, scheduled_service_id)
     SELECT 'active', '2024-01-01T09:00', '2024-01-01T09:00:00.000Z', '2024-01-01T09:20:00.000Z', printf('s-%08d', i), $1,
            1 + (i % ${PATIENTS}), printf('p-%08d', 1 + (i % ${PATIENTS})), 1 FROM n`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO session_services (session_id, session_sync_id, service_id, name, price, kind, status, sync_id, device_id)
     SELECT id, sync_id, 1, 'Konsultë', 20, 'consultation', 'final', 'ss' || substr(sync_id, 2), $1 FROM sessions`,
    [deviceId],
  );
  await db.execute(
    `INSERT INTO general_consultation_service (session_service_id, session_id, service_id, subjective, plan, bp, heart_rate)
     SELECT id, session_id, 1, 'Kollë prej tre ditësh', 'Pushim dhe lëngje', '120/80', '72' FROM session_services`,
  );
  await db.execute(
    `INSERT INTO pediatric_vaccinations (patient_id, vaccine_key, dose_number, administered_at)
     SELECT id, 'Hepatiti B (HepB)', 1, '2023-01-01' FROM patients WHERE id % 4 = 0`,
  );
  const events: Array<[string, string, string, string | null]> = [
    ['patient', 'patients', 'patient.created', null],
    ['session', 'sessions', 'session.created', '{"status":"scheduled","scheduled_at":"2024-01-01T09:00","scheduled_service_id":1,"scheduled_duration_minutes":15}'],
    ['session', 'sessions', 'session.checked_in', '{"checked_in_at":"2024-01-01T09:00:00.000Z"}'],
    ['session', 'sessions', 'session.checked_out', '{"checked_out_at":"2024-01-01T09:20:00.000Z"}'],
    ['session_service', 'session_services', 'session_service.added', '{"service_id":1,"name":"Konsultë","kind":"consultation","price":20}'],
    ['session_service', 'session_services', 'session_service.finalized', '{"name":"Konsultë","price":20}'],
  ];
  for (const [entity, table, type, payload] of events) {
    await db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, sync_id, device_id, needs_sync)
       SELECT $1, sync_id, $2, '2024-01-01T09:00:00.000Z', id, $4, sync_id || '-' || $2, $3, 1 FROM ${table}`,
      [entity, type, deviceId, payload],
    );
  }
  await db.execute('COMMIT');
  await db.execute('PRAGMA wal_checkpoint(TRUNCATE)');
}

/** Peak resident memory of the SQL host, the child of this process, in bytes (0 when unknown). */
function hostPeakMemory(): number {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      if (!new RegExp(`^PPid:\\s+${process.pid}$`, 'm').test(status) || !/^Name:\s+sql_test_host/m.test(status)) continue;
      return Number(/^VmHWM:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024;
    } catch {
      // the process ended meanwhile
    }
  }
  return 0;
}

const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function timed<T>(work: () => Promise<T>): Promise<[T, number]> {
  const started = performance.now();
  const result = await work();
  return [result, performance.now() - started];
}

it('measures export and import of a large practice beside sqlite3 -json', async () => {
  host = await startSqlHost();
  const store = await openBackupStore(host);
  await store.db.initDatabase();
  const raw = await openRawDatabase(host);
  await fill(raw, store.device.getDeviceId());
  const file = path.join(host.appDataDir, 'patients.db');
  const fileSize = statSync(file).size;
  const counts = await raw.select<Record<string, number>>(
    `SELECT ${BACKUP_TABLES.map((t) => `(SELECT COUNT(*) FROM ${t}) AS ${t}`).join(', ')}`,
  );
  const rows = Object.values(counts[0]).reduce((sum, n) => sum + n, 0);

  // One export first, for the memory: the interface's peak resident size grows by what one
  // export holds at once (rows, document and text).
  const rssBefore = process.memoryUsage().rss;
  let backup = await store.backupExport.exportAllData();
  const text = store.backupExport.backupText(backup);
  const interfacePeak = process.resourceUsage().maxRSS * 1024 - rssBefore;
  const hostPeak = hostPeakMemory();

  const cliQuery = BACKUP_TABLES.map((t) => `SELECT * FROM ${t} ORDER BY id ASC;`).join(' ');
  const cliTimes: number[] = [];
  let cliBytes = 0;
  for (let i = 0; i < RUNS; i++) {
    const [{ stdout }, ms] = await timed(() => run('sqlite3', ['-json', file, cliQuery], { maxBuffer: 2 ** 31 }));
    cliTimes.push(ms);
    cliBytes = stdout.length;
  }

  const exportTimes: number[] = [];
  const readTimes: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const [document, readMs] = await timed(() => store.backupExport.exportAllData());
    const [, writeMs] = await timed(async () => store.backupExport.backupText(document));
    backup = document;
    readTimes.push(readMs);
    exportTimes.push(readMs + writeMs);
  }

  // The rebuild as the import's last step meets it: the rows as the file holds them, before any
  // rebuild (the practice was filled without one), so the same rows change.
  const [, importRebuildMs] = await timed(() => store.projections.rebuildProjections());

  await store.factoryReset.resetDatabase();
  const log = console.log;
  console.log = () => undefined;
  const [result, importMs] = await timed(() => store.backupImport.importAllData(backup)).finally(() => {
    console.log = log;
  });
  const [, rebuildMs] = await timed(() => store.projections.rebuildProjections());
  const after = await store.backupExport.exportAllData();
  for (const table of BACKUP_TABLES) expect(after.data[table]?.length, table).toBe(backup.data[table]?.length);

  const cliMs = median(cliTimes);
  const exportMs = median(exportTimes);
  console.info(
    [
      `practice: ${PATIENTS} patients, ${VISITS} visits and services, ${rows} rows in the twelve tables; file ${mb(fileSize)}`,
      `sqlite3 -json, the twelve tables: ${cliMs.toFixed(0)} ms (median of ${RUNS}), ${mb(cliBytes)} of text`,
      `exportAllData: ${median(readTimes).toFixed(0)} ms; with the saved text: ${exportMs.toFixed(0)} ms, ${mb(text.length)} (median of ${RUNS})`,
      `export / sqlite3 -json: ${(exportMs / cliMs).toFixed(2)} (aim: at most 3)`,
      `memory: interface peak ${mb(interfacePeak)} above its resident size before the first export (${(interfacePeak / fileSize).toFixed(1)}× the file); SQL host peak ${mb(hostPeak)} (${(hostPeak / fileSize).toFixed(1)}× the file)`,
      `importAllData after a factory reset: ${(importMs / 1000).toFixed(1)} s for ${rows} rows (${((importMs * 1000) / rows).toFixed(0)} µs a row, the final rebuild included; aim: at most 60 s), cancelled: ${result.cancelled}`,
      `  of which the final rebuild: ${(importRebuildMs / 1000).toFixed(1)} s (timed on the same rows before the import); without it: ${((importMs - importRebuildMs) / 1000).toFixed(1)} s (${(((importMs - importRebuildMs) * 1000) / rows).toFixed(0)} µs a row)`,
      `rebuildProjections alone afterwards, nothing left to change: ${(rebuildMs / 1000).toFixed(1)} s`,
    ].join('\n'),
  );
});
