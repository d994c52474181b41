// A large backup in the real program: a file of more than 100 MB, generated, chosen in the data
// section, read and checked and then imported with the settings window answering a script within
// 100 ms throughout, and no process of the program holding more than 3 times the file; the practice
// it makes exported again to the disk in pieces, no process holding the file; and Cancel during
// the check of a large file, which stops it at once. The peaks are printed (the benchmarks
// tools/bench/backupImport.bench.ts and backupExport.bench.ts measure larger files).
import { statSync } from 'node:fs';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, selectRows, sleep, start, waitForTestId } from './shell/page';
import { acceptMessageBox } from './shell/message-box';
import { openSettingsWindow } from './shell/settings-window';
import { chooseFile } from './support/file-chooser';
import { display, type LaunchedApp } from './support/launch-app';
import { LONG_HISTORY, writeLargeBackup } from './support/large-backup-file';
import { AnswerWatch, describeAnswers, gone, shown } from './support/page-answers';
import { describePeaks, megabytes, peaksSince, programProcesses, resetPeaks } from './support/process-memory';

let app: LaunchedApp;
let driver: WebDriver;
let file: string;
let fileSize: number;

const PATIENTS = 8_000;
const count = async (table: string) => (await selectRows<{ n: number }>(driver, `SELECT COUNT(*) AS n FROM ${table}`))[0].n;
const chooseBackup = () => chooseFile(app.process.pid!, display(), () => clickTestId(driver, 'data-import'), file);

beforeAll(async () => {
  app = await start({ settings: ONBOARDED, language: 'en' });
  driver = app.driver;
  await waitForTestId(driver, 'nav-sidebar-home');
  const started = performance.now();
  file = path.join(app.home, 'large-backup.json');
  await writeLargeBackup(file, PATIENTS, LONG_HISTORY);
  fileSize = statSync(file).size;
  console.info(`generated ${megabytes(fileSize)} in ${(performance.now() - started).toFixed(0)} ms`);
  await openSettingsWindow(app);
  await clickTestId(driver, 'settings-nav-data');
  await waitForTestId(driver, 'data-import');
}, 120_000);
afterAll(async () => {
  await app?.stop();
});

describe('a backup of more than 100 MB', () => {
  it('stops reading at once when the check is cancelled, and opens nothing', async () => {
    await chooseBackup();
    await waitForTestId(driver, 'data-check-progress', 5_000);
    await clickTestId(driver, 'data-check-cancel');
    const cancelled = performance.now();
    await driver.wait(async () => !(await hasTestId(driver, 'data-check-progress')), 2_000, 'the check goes on');
    expect(performance.now() - cancelled).toBeLessThan(1_000);
    await sleep(500);
    expect(await hasTestId(driver, 'data-import-dialog')).toBe(false);
    expect(await count('patients')).toBe(0);
  });

  // A window held for seconds is held on every try; one tick late past the bound from a machine
  // busy elsewhere is not, so the measurement is taken once more before it fails (the import
  // writes the same rows again).
  it('is read, checked and imported with the window answering within 100 ms, each process within 3× the file', { retry: 1, timeout: 300_000 }, async () => {
    expect(fileSize).toBeGreaterThan(100 * 1024 * 1024);
    const processes = programProcesses(app.process.pid!);
    const before = resetPeaks(processes);
    // The page's timer runs from before the file dialog opens, so that a page held once the file
    // is chosen is seen however soon it is held.
    const watch = await AnswerWatch.start(driver);
    await chooseBackup();
    const chosen = performance.now();
    await watch.mark('file chosen');
    await watch.until(shown('data-import-confirm'), 120_000, 'no confirmation');
    const toConfirmation = performance.now() - chosen;
    const checked = await watch.read();
    await watch.mark('confirmation shown');
    await clickTestId(driver, 'data-import-confirm');
    const confirmed = performance.now();
    await watch.until(shown('data-import-progress'), 10_000, 'no progress of the import');
    await watch.until(gone('data-import-progress'), 300_000, 'the import does not end');
    const importMs = performance.now() - confirmed;
    const answers = await watch.read();
    expect(await acceptMessageBox(driver, 10_000)).toBe('Import complete.');
    await watch.stop();
    const peaks = peaksSince(processes, before);
    console.info(
      [
        `import of ${megabytes(fileSize)} (${PATIENTS} patients): confirmation ${(toConfirmation / 1000).toFixed(1)} s after the file was chosen, import ${(importMs / 1000).toFixed(1)} s`,
        `  until the confirmation: ${describeAnswers(checked)}`,
        `  in all: ${describeAnswers(answers)}, of ${answers.hostQuestions} questions and ${answers.scripts} scripts`,
        `  answers of the host slower than 40 ms (ms since the start, ms): ${JSON.stringify(answers.slowHostAnswers)}; scripts slower than 60 ms: ${JSON.stringify(answers.slowScripts)}`,
        `  ticks late by more than 40 ms (ms since the timer started, ms late): ${JSON.stringify(answers.lateTicks)}; marks ${JSON.stringify(answers.marks)}`,
        `  peaks above the size before: ${describePeaks(peaks, fileSize)}`,
      ].join('\n'),
    );
    expect(await count('patients')).toBe(PATIENTS);
    expect(answers.longestLateTick).toBeLessThan(100);
    expect(answers.longestScript).toBeLessThan(100);
    for (const peak of peaks) expect(peak.above, `${peak.role} ${peak.pid}`).toBeLessThan(3 * fileSize);
  });

  it('exports that practice to the disk in pieces: no process holds the file', async () => {
    const processes = programProcesses(app.process.pid!);
    const before = resetPeaks(processes);
    const started = performance.now();
    await clickTestId(driver, 'data-export');
    const message = await acceptMessageBox(driver, 120_000);
    const exportMs = performance.now() - started;
    const saved = /saved as (.*) in (.*)\.$/.exec(message);
    expect(saved, message).not.toBeNull();
    const savedSize = statSync(path.join(saved![2], saved![1])).size;
    const peaks = peaksSince(processes, before);
    console.info(`export of ${megabytes(savedSize)}: ${(exportMs / 1000).toFixed(1)} s; peaks above the size before: ${describePeaks(peaks, savedSize)}`);
    expect(savedSize).toBeGreaterThan(100 * 1024 * 1024);
    // A download handed to the webview whole is held by its network process.
    for (const peak of peaks.filter(({ role }) => role === 'network')) expect(peak.above, `network ${peak.pid}`).toBeLessThan(savedSize / 4);
    for (const peak of peaks) expect(peak.above, `${peak.role} ${peak.pid}`).toBeLessThan(512 * 1024 * 1024);
  }, 180_000);
});
