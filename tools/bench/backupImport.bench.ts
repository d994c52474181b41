// Backup import in the real program (a script, not a test): generated backups chosen in the settings'
// data section, from the choice to the confirmation and from the confirmation to the end of the
// import, with the settings window's longest late tick and script round trip over the whole, and
// the peak resident size each process of the program adds, measured from the peak reset just
// before the choice. Two files: about 300 MB of 23,000 patients with long histories, and a million
// small patients. With SANVELORA_BASELINE naming an earlier build of the program, that build runs
// the same files after this one, and its figures are printed beside.
// Aims: the window answers within 100 ms throughout; each process's peak within 3× the file.
// Run:  SANVELORA_BASELINE=/path/to/old/sanvelora \
//         npx vitest run --config tools/bench/vitest.config.ts tools/bench/backupImport.bench.ts
// SANVELORA_BENCH_FILES=long or =small takes one of the two files.
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { it } from 'vitest';

import { ONBOARDED, clickTestId, selectRows, start, waitForTestId } from '../../tests/e2e/shell/page';
import { acceptMessageBox } from '../../tests/e2e/shell/message-box';
import { openSettingsWindow } from '../../tests/e2e/shell/settings-window';
import { chooseFile } from '../../tests/e2e/support/file-chooser';
import { display, programPath } from '../../tests/e2e/support/launch-app';
import { LONG_HISTORY, writeLargeBackup } from '../../tests/e2e/support/large-backup-file';
import { AnswerWatch, describeAnswers, gone, shown } from '../../tests/e2e/support/page-answers';
import { describePeaks, megabytes, peaksSince, programProcesses, resetPeaks } from '../../tests/e2e/support/process-memory';

const FILES = [
  { name: 'long', patients: 23_000, history: LONG_HISTORY },
  { name: 'small', patients: 1_000_000, history: '' },
].filter(({ name }) => !process.env.SANVELORA_BENCH_FILES || process.env.SANVELORA_BENCH_FILES === name);

const BUILDS = [
  { name: 'this build', program: programPath },
  ...(process.env.SANVELORA_BASELINE ? [{ name: 'baseline', program: process.env.SANVELORA_BASELINE }] : []),
];

async function importInProgram(program: string, file: string, fileSize: number): Promise<string> {
  const app = await start({ settings: ONBOARDED, language: 'en', program });
  try {
    const { driver } = app;
    await waitForTestId(driver, 'nav-sidebar-home');
    await openSettingsWindow(app);
    await clickTestId(driver, 'settings-nav-data');
    await waitForTestId(driver, 'data-import');
    const processes = programProcesses(app.process.pid!);
    const before = resetPeaks(processes);
    const watch = await AnswerWatch.start(driver);
    await chooseFile(app.process.pid!, display(), () => clickTestId(driver, 'data-import'), file);
    const chosen = performance.now();
    await watch.until(shown('data-import-confirm'), 600_000, 'no confirmation');
    const toConfirmation = performance.now() - chosen;
    await clickTestId(driver, 'data-import-confirm');
    const confirmed = performance.now();
    await watch.until(shown('data-import-progress'), 60_000, 'no progress of the import');
    await watch.until(gone('data-import-progress'), 1_200_000, 'the import does not end');
    const importMs = performance.now() - confirmed;
    const answers = await watch.stop();
    const message = await acceptMessageBox(driver, 60_000);
    const peaks = peaksSince(processes, before);
    const [{ n }] = await selectRows<{ n: number }>(driver, 'SELECT COUNT(*) AS n FROM patients');
    return [
      `confirmation ${(toConfirmation / 1000).toFixed(1)} s after the choice, import ${(importMs / 1000).toFixed(1)} s ("${message}", ${n} patients)`,
      `    ${describeAnswers(answers)}`,
      `    peaks above the size before: ${describePeaks(peaks, fileSize)}`,
    ].join('\n');
  } finally {
    await app.stop();
  }
}

it('measures the import of large backups in the program', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'sanvelora-import-bench-'));
  try {
    for (const { name, patients, history } of FILES) {
      const file = path.join(folder, `${name}.json`);
      await writeLargeBackup(file, patients, history);
      const fileSize = statSync(file).size;
      const lines = [`${name}: ${megabytes(fileSize)}, ${patients} patients`];
      for (const build of BUILDS) lines.push(`  ${build.name}: ${await importInProgram(build.program, file, fileSize)}`);
      console.info(lines.join('\n'));
      rmSync(file);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}, 3_600_000);
