// Backup export in the real program (a script, not a test): the practice of the data store's
// backup benchmark (10,000 patients, 50,000 visits, 432,580 rows) written into the program's
// database, then "Export" in the settings' data section until the file is complete in the download
// folder; beside `sqlite3 -json` reading the same twelve tables. Prints the time, and the peak
// resident size the export adds to the program's process, each web process and the network
// process (which holds a download's Blob), measured from the peak reset just before the click.
// Aims: the time within 2.5× `sqlite3 -json`, each process's peak within 3× the file.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/backupExport.bench.ts
import { execFile } from 'node:child_process';
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { promisify } from 'node:util';
import { expect, it } from 'vitest';

import { BACKUP_TABLES } from '../../ui/data';
import { fillPractice } from '../../ui/data/bench/largePractice';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';
import { openSettingsWindow } from '../../tests/e2e/shell/settings-window';
import { NETWORK_PROCESS_NAME, WEB_PROCESS_NAME, processTree, statusOf } from '../../tests/e2e/support/process-memory';

const RUNS = 3;
const run = promisify(execFile);
const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;
const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

it('measures the export of a large practice in the program beside sqlite3 -json', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  try {
    const { driver } = app;
    await waitForTestId(driver, 'nav-sidebar-home');
    const execute = async (query: string, values: unknown[] = []) => {
      await runSql(driver, query, values);
      return { rowsAffected: 0, lastInsertId: 0 };
    };
    await fillPractice({ execute }, 'bench-device');
    const counts: Record<string, number> = {};
    for (const table of BACKUP_TABLES) {
      const [{ n }] = (await runSql(driver, `SELECT COUNT(*) AS n FROM ${table}`)) as Array<{ n: number }>;
      counts[table] = n;
    }
    const file = path.join(app.dataDir, 'patients.db');
    const fileSize = statSync(file).size;

    const cliQuery = BACKUP_TABLES.map((t) => `SELECT * FROM ${t} ORDER BY id ASC;`).join(' ');
    const cliTimes: number[] = [];
    for (let i = 0; i < RUNS; i++) {
      const started = performance.now();
      await run('sqlite3', ['-json', file, cliQuery], { maxBuffer: 2 ** 31 });
      cliTimes.push(performance.now() - started);
    }

    await openSettingsWindow(app);
    await clickTestId(driver, 'settings-nav-data');
    await waitForTestId(driver, 'data-export');
    const downloads = path.join(app.home, 'Downloads');
    const lines: string[] = [];
    const times: number[] = [];
    let savedSize = 0;
    for (let i = 0; i < RUNS; i++) {
      // The program itself, its web processes and its network process.
      const tree = processTree(app.process.pid!).filter(
        ({ pid, name }) => pid === app.process.pid || name === WEB_PROCESS_NAME || name === NETWORK_PROCESS_NAME,
      );
      const before = new Map(tree.map(({ pid }) => [pid, statusOf(pid, 'VmRSS')]));
      for (const { pid } of tree) writeFileSync(`/proc/${pid}/clear_refs`, '5'); // resets the peak to the present size
      const known = new Set(readdirSync(downloads));
      const started = performance.now();
      await clickTestId(driver, 'data-export');
      let saved = '';
      // The file can appear under its own name before all of it is written: it counts as complete
      // once nothing else is in the folder and its size has not changed for two seconds, and its
      // time is that of its last change.
      let lastSize = -1;
      let lastChange = 0;
      await driver.wait(
        () => {
          const added = readdirSync(downloads).filter((name) => !known.has(name) && name.endsWith('.json'));
          if (added.length !== 1) return false;
          saved = path.join(downloads, added[0]);
          if (!existsSync(saved) || !readdirSync(downloads).every((name) => known.has(name) || name === added[0])) return false;
          const size = statSync(saved).size;
          if (size !== lastSize) {
            lastSize = size;
            lastChange = performance.now();
            return false;
          }
          return performance.now() - lastChange >= 2000;
        },
        300_000,
        'no complete backup file in the download folder',
      ).catch((error: unknown) => {
        throw new Error(`${String(error)}; the folder holds ${readdirSync(downloads).join(', ')}; the program wrote: ${app.output().slice(-2000)}`);
      });
      times.push(lastChange - started);
      savedSize = statSync(saved).size;
      // The saved file holds every row of every table.
      const data = JSON.parse(readFileSync(saved, 'utf8')).data as Record<string, unknown[]>;
      expect(Object.fromEntries(BACKUP_TABLES.map((table) => [table, data[table]?.length]))).toEqual(counts);
      lines.push(
        `export ${i + 1}: ${(times[i] / 1000).toFixed(1)} s; peak above the size before: ` +
          tree
            .map(({ pid, name }) => {
              const peak = statusOf(pid, 'VmHWM') - before.get(pid)!;
              return `${name} ${pid} ${mb(peak)} (${(peak / fileSize).toFixed(1)}× the file)`;
            })
            .join(', '),
      );
    }
    const cliMs = median(cliTimes);
    const exportMs = median(times);
    console.info(
      [
        `file ${mb(fileSize)}; saved backup ${mb(savedSize)}`,
        `sqlite3 -json, the twelve tables: ${cliMs.toFixed(0)} ms (median of ${RUNS})`,
        ...lines,
        `export, click to complete file: ${exportMs.toFixed(0)} ms (median of ${RUNS}), ${(exportMs / cliMs).toFixed(2)}× sqlite3 -json (aim: at most 2.5)`,
      ].join('\n'),
    );
  } finally {
    await app.stop();
  }
});
