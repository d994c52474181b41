// How long export and import take for a practice of 10,000 patients with 50,000 visits, each with
// a consultation and its findings, and the events they leave in the log; beside `sqlite3 -json`
// reading the same twelve tables from the same file. The aims: the saved file (rows read, text
// written, bytes made) within 2.5 times the command-line read, memory within 3 times the file, and
// the import, its final rebuild included, within 60 s. Prints the figures; it checks nothing but
// that the saved file is the text of the whole document and that the import gave every row back.
//   npx vitest run --config ui/data/bench/vitest.config.ts backup
import { execFile } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, expect, it } from 'vitest';

import { BACKUP_TABLES } from '../backup/format';
import { openBackupStore } from '../fixtures/backup/store';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';
import { openRawDatabase } from '../testing/window';
import { fillPractice, PATIENTS, VISITS } from './largePractice';

const RUNS = 3;
const run = promisify(execFile);

let host: SqlHost | undefined;

afterAll(async () => {
  await host?.stop();
});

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
  await fillPractice(raw, store.device.getDeviceId());
  const file = path.join(host.appDataDir, 'patients.db');
  const fileSize = statSync(file).size;
  const counts = await raw.select<Record<string, number>>(
    `SELECT ${BACKUP_TABLES.map((t) => `(SELECT COUNT(*) FROM ${t}) AS ${t}`).join(', ')}`,
  );
  const rows = Object.values(counts[0]).reduce((sum, n) => sum + n, 0);

  // One save first, for the memory: the interface's peak resident size grows by what one save
  // holds at once (here the written text too, which the host keeps on the disk instead).
  const rssBefore = process.memoryUsage().rss;
  await store.backupExport.saveBackupFile();
  const savedPeak = process.resourceUsage().maxRSS * 1024 - rssBefore;
  const saved = store.downloads.files.at(-1)!.text;
  const savedSize = Buffer.byteLength(saved);
  let backup = await store.backupExport.exportAllData();
  let text: string | null = store.backupExport.backupText(backup);
  const textLength = text.length;
  expect(saved).toBe(text.replace(/"exportedAt": "[^"]*"/, `"exportedAt": "${backup.exportedAt}"`));
  // eslint-disable-next-line no-useless-assignment -- frees the text before the host's memory is read
  text = null;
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
  const saveTimes: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const [document, readMs] = await timed(() => store.backupExport.exportAllData());
    const [, writeMs] = await timed(async () => new Blob([store.backupExport.backupText(document)]));
    backup = document;
    readTimes.push(readMs);
    exportTimes.push(readMs + writeMs);
    saveTimes.push((await timed(() => store.backupExport.saveBackupFile()))[1]);
    store.downloads.files.length = 0;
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
  const saveMs = median(saveTimes);
  console.info(
    [
      `practice: ${PATIENTS} patients, ${VISITS} visits and services, ${rows} rows in the twelve tables; file ${mb(fileSize)}`,
      `sqlite3 -json, the twelve tables: ${cliMs.toFixed(0)} ms (median of ${RUNS}), ${mb(cliBytes)} of text`,
      `exportAllData: ${median(readTimes).toFixed(0)} ms; with the whole text and its bytes: ${exportMs.toFixed(0)} ms, ${mb(textLength)} (median of ${RUNS})`,
      `saveBackupFile, written in pieces: ${saveMs.toFixed(0)} ms, ${mb(savedSize)} (median of ${RUNS})`,
      `save / sqlite3 -json: ${(saveMs / cliMs).toFixed(2)}; the whole document and text / sqlite3 -json: ${(exportMs / cliMs).toFixed(2)} (aim: at most 2.5)`,
      `memory: interface peak above its resident size before, saving ${mb(savedPeak)} (${(savedPeak / fileSize).toFixed(1)}× the file, ${(savedPeak / savedSize).toFixed(1)}× the saved backup); SQL host peak ${mb(hostPeak)} (${(hostPeak / fileSize).toFixed(1)}× the file)`,
      `importAllData after a factory reset: ${(importMs / 1000).toFixed(1)} s for ${rows} rows (${((importMs * 1000) / rows).toFixed(0)} µs a row, the final rebuild included; aim: at most 60 s), cancelled: ${result.cancelled}`,
      `  of which the final rebuild: ${(importRebuildMs / 1000).toFixed(1)} s (timed on the same rows before the import); without it: ${((importMs - importRebuildMs) / 1000).toFixed(1)} s (${(((importMs - importRebuildMs) * 1000) / rows).toFixed(0)} µs a row)`,
      `rebuildProjections alone afterwards, nothing left to change: ${(rebuildMs / 1000).toFixed(1)} s`,
    ].join('\n'),
  );
});
