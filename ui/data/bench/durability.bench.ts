// What it costs that every confirmed write is on the disk before it is answered: a registration
// with a guardian, the draft the service form saves while the user types, a finalised
// consultation, and the import of a backup of about 300 MB, through the window's actions on the
// SQL service as the program runs them. Each is measured on the program's connection as it is
// (the log synced at every commit), beside the same on a connection switched to SQLite's NORMAL
// sync (the log synced only at a checkpoint, as before). The data folder is the machine's
// temporary folder: on a memory file system the syncs cost nothing, so point TMPDIR at a disk.
// Prints the figures; it checks only that every action and the import were stored.
//   npx vitest run --config ui/data/bench/vitest.config.ts durability
import { statSync } from 'node:fs';
import path from 'node:path';
import { afterAll, expect, it } from 'vitest';

import { BACKUP_TABLES } from '../backup/format';
import { openBackupStore } from '../fixtures/backup/store';
import { patientInput } from '../testing/store';
import { openRawDatabase } from '../testing/window';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';
import { fillPractice } from './largePractice';

const ACTIONS = 200;
/** About 300 MB of backup text. */
const PRACTICE = { patients: 12_000, visits: 60_000 };

let host: SqlHost | undefined;
afterAll(async () => {
  await host?.stop();
});

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const p95 = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

async function timesOf(count: number, action: (i: number) => Promise<unknown>): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < count; i++) {
    const started = performance.now();
    await action(i);
    times.push(performance.now() - started);
  }
  return times;
}

const figure = (times: number[]) => `median ${median(times).toFixed(2)} ms, p95 ${p95(times).toFixed(2)} ms`;

it('measures the synced writes beside the same writes synced only at a checkpoint', async () => {
  host = await startSqlHost();
  const store = await openBackupStore(host, { label: 'main' });
  const surface = await import('../index');
  await surface.initDatabase();
  const consultation = Object.fromEntries(
    surface.CONSULTATION_FIELDS.map(([key]) => [key, 'Kollë e thatë prej tre ditësh, pa temperaturë. '.repeat(8)]),
  );
  const entry = (i: number) => ({ kind: 'consultation', consultation: { ...consultation, plan: `Plan ${i}` }, pediatric: {}, notes: '' });

  const lines: string[] = [];
  for (const sync of ['FULL', 'NORMAL'] as const) {
    // The window's own connection: every action below runs on it.
    await store.db.execute(`PRAGMA synchronous=${sync}`);
    const registrations = await timesOf(ACTIONS, (i) =>
      surface.registerPatientWithGuardians(patientInput({ personalNumber: `PN-${sync}-${i}` }), {
        removed: [],
        written: [{ guardian: { name: `Prindi ${i}`, isPrimary: true } }],
      }),
    );
    const patientId = await surface.addPatient(patientInput({ personalNumber: `PN-${sync}-visit` }));
    const visitId = await surface.getOrStartSessionForPatient(patientId);
    const itemIds: number[] = [];
    for (let i = 0; i < ACTIONS; i++) {
      itemIds.push(await surface.addSessionService({ sessionId: visitId, name: 'Konsultë', kind: 'consultation', price: 20, status: 'draft' }));
    }
    const drafts = await timesOf(ACTIONS, (i) => surface.saveServiceEntryDraft(itemIds[i], entry(i), 20));
    const finals = await timesOf(ACTIONS, (i) => surface.finalizeServiceEntry(itemIds[i], entry(i), 25));
    lines.push(
      `synchronous=${sync}${sync === 'FULL' ? ' (the program)' : ' (synced at checkpoints only)'}:`,
      `  registration with a guardian: ${figure(registrations)}`,
      `  draft autosave of a consultation: ${figure(drafts)}`,
      `  finalising it: ${figure(finals)}`,
    );
  }
  const raw = await openRawDatabase(host);
  expect(await raw.select("SELECT COUNT(*) AS n FROM session_services WHERE status = 'final'")).toEqual([{ n: 2 * ACTIONS }]);

  // The import: a practice of about 300 MB of backup, exported, the file reset, imported again.
  await surface.resetDatabase();
  await fillPractice(raw, surface.getDeviceId(), PRACTICE);
  const backup = await store.backupExport.exportAllData();
  const size = store.backupExport.backupText(backup).length;
  const rows = BACKUP_TABLES.reduce((sum, table) => sum + (backup.data[table]?.length ?? 0), 0);
  for (const sync of ['FULL', 'NORMAL'] as const) {
    await surface.resetDatabase();
    await store.db.execute(`PRAGMA synchronous=${sync}`);
    const log = console.log;
    console.log = () => undefined;
    const started = performance.now();
    const result = await surface.importAllData(backup).finally(() => {
      console.log = log;
    });
    const seconds = (performance.now() - started) / 1000;
    expect(result.cancelled).toBe(false);
    expect(await raw.select('SELECT COUNT(*) AS n FROM sessions')).toEqual([{ n: PRACTICE.visits }]);
    lines.push(`import of ${mb(size)} (${rows} rows), synchronous=${sync}: ${seconds.toFixed(1)} s`);
  }
  const file = statSync(path.join(host.appDataDir, 'patients.db')).size;
  lines.push(`data folder: ${host.appDataDir} (file ${mb(file)})`);
  console.info(lines.join('\n'));
});
