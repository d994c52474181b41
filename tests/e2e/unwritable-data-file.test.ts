// The program started again on a data file that cannot be written: a data folder on a small disk
// that is full, and a read-only mount over patients.db (the tests run as root, whom file modes do
// not stop). The practice opens for reading with the cause named, a write fails with its own
// message, Retry names the cause again while it lasts, and once the cause is gone the next write
// is stored without a restart; the file stays whole with every row that was acknowledged.
import { execFileSync } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { until, type WebDriver } from 'selenium-webdriver';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { acceptMessageBox } from './shell/message-box';
import { ONBOARDED, clickTestId, hasTestId, runSql, sleep, start, textOf, waitForTestId } from './shell/page';
import { launchApp, type LaunchedApp } from './support/launch-app';

const APP_FOLDER = 'com.tolmark.sanvelora';
const asRoot = process.getuid?.() === 0;

const PATIENTS = [
  ['Arta', 'Hoxha', 'P-1'],
  ['Besnik', 'Krasniqi', 'P-2'],
  ['Drita', 'Berisha', 'P-3'],
];

/** No message box comes within `ms`. */
async function noMessageBox(driver: WebDriver, ms: number): Promise<boolean> {
  try {
    await driver.wait(until.alertIsPresent(), ms);
    return false;
  } catch {
    return true;
  }
}

const sqlite = (file: string, query: string) => execFileSync('sqlite3', [file, query], { encoding: 'utf8' }).trim();

/** What is wrong with the disk, and how it is put right. */
interface Fault {
  /** The notice's English text while it lasts. */
  notice: string;
  /** Prepares the data folder before the first start. */
  prepare(dataFolder: string): void;
  /** Makes the file unwritable; the program is stopped. */
  apply(dataFolder: string): void;
  /** Puts it right while the program runs. */
  remove(dataFolder: string): void;
  cleanUp(dataFolder: string): void;
}

/** Fills the disk that holds `folder`, leaving nothing for another page. */
function fill(folder: string): void {
  const fd = openSync(path.join(folder, 'filler'), 'w');
  const block = Buffer.alloc(4096, 1);
  try {
    for (;;) writeSync(fd, block);
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== 'ENOSPC') throw error;
  } finally {
    closeSync(fd);
  }
}

const FULL_DISK: Fault = {
  notice: 'The data file cannot be written: the disk that holds it is full. Free some space on that disk.',
  prepare(folder) {
    execFileSync('mount', ['-t', 'tmpfs', '-o', 'size=8m,mode=0700', 'tmpfs', folder]);
  },
  apply: fill,
  remove(folder) {
    execFileSync('mount', ['-o', 'remount,size=64m', folder]);
  },
  cleanUp(folder) {
    execFileSync('umount', ['-l', folder]);
  },
};

const READ_ONLY_FILE: Fault = {
  notice: 'The data file cannot be written: it is read-only. Check its permissions or the drive it is on.',
  prepare() {},
  apply(folder) {
    const file = path.join(folder, 'patients.db');
    execFileSync('mount', ['--bind', '-o', 'ro', file, file]);
  },
  // Detached: the program's open file keeps the mount it opened, as after a drive is remounted.
  remove(folder) {
    execFileSync('umount', ['-l', path.join(folder, 'patients.db')]);
  },
  cleanUp(folder) {
    try {
      execFileSync('umount', ['-l', path.join(folder, 'patients.db')], { stdio: 'ignore' });
    } catch {
      /* removed by the test already */
    }
  },
};

/** Each test's data home, outside the program's temporary home so that two starts share it, with
 *  the data folder made; after the test the program is stopped, the fault undone and all removed. */
function dataHomePerTest(fault: Fault) {
  const test = { app: undefined as LaunchedApp | undefined, dataHome: '', folder: '' };
  beforeEach(() => {
    test.dataHome = mkdtempSync(path.join(tmpdir(), 'sanvelora-data-'));
    test.folder = path.join(test.dataHome, APP_FOLDER);
    mkdirSync(test.folder, { mode: 0o700 });
  });
  afterEach(async () => {
    await test.app?.stop();
    test.app = undefined;
    fault.cleanUp(test.folder);
    rmSync(test.dataHome, { recursive: true, force: true });
  });
  return test;
}

describe.skipIf(!asRoot).each([
  ['a full disk', FULL_DISK],
  ['a read-only file', READ_ONLY_FILE],
])('a start on %s', (_, fault) => {
  const test = dataHomePerTest(fault);

  it('shows the records and the cause, fails a write with its message, and writes again once the cause is gone', async () => {
    const { folder } = test;
    fault.prepare(folder);
    const env = { XDG_DATA_HOME: test.dataHome };
    let app: LaunchedApp;

    app = test.app = await start({ settings: ONBOARDED, language: 'en', env });
    // The home screen shows once the set-up of the start has committed: rows written before that
    // would join its transaction on the page's connection.
    await waitForTestId(app.driver, 'home-screen');
    for (const [first, last, number] of PATIENTS) {
      await runSql(
        app.driver,
        `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
         VALUES ($1, $2, $3, '1990-05-06', 'female', '044 000', 'Tirana', $3)`,
        [first, last, number],
      );
    }
    await app.stop();
    test.app = undefined;

    fault.apply(folder);
    app = test.app = await launchApp({ env });
    const { driver } = app;
    await waitForTestId(driver, 'storage-notice', 60_000);
    expect(await textOf(driver, 'storage-notice')).toBe(fault.notice);
    // No message of anything else: the scheduled backup is not set up.
    expect(await noMessageBox(driver, 3_000)).toBe(true);

    await clickTestId(driver, 'nav-sidebar-patients');
    const listed = async () => {
      const text = await pageText(driver);
      return PATIENTS.every(([first, last]) => text.includes(`${first} ${last}`));
    };
    await driver.wait(listed, 15_000, 'the patients are not listed');

    // A write fails with its own message; the cause stays named.
    await clickTestId(driver, 'nav-sidebar-home');
    const dismiss = () => driver.executeScript(`document.querySelector('[data-testid="whats-new"] button').click()`);
    await waitForTestId(driver, 'whats-new');
    await dismiss();
    expect(await acceptMessageBox(driver)).toBe('Failed to save changes. Please try again.');
    expect(await textOf(driver, 'storage-notice')).toBe(fault.notice);

    // Retry while the cause lasts names it again, within a second or two; a hurried second click
    // tries nothing more.
    await driver.executeScript(`const retry = document.querySelector('[data-testid="storage-retry"]'); retry.click(); retry.click();`);
    const retries = () => app.output().split('[data] the data file still cannot be written').length - 1;
    await driver.wait(async () => retries() > 0 && !(await isLoading(driver)), 2_000, 'Retry did not come back');
    expect(await textOf(driver, 'storage-notice')).toBe(fault.notice);
    await sleep(500);
    expect(retries()).toBe(1);

    // The cause goes; the next write is stored without a restart and the notice goes with it.
    fault.remove(folder);
    await dismiss();
    expect(await noMessageBox(driver, 2_000)).toBe(true);
    await driver.wait(async () => !(await hasTestId(driver, 'storage-notice')), 5_000, 'the notice stays');
    expect(await hasTestId(driver, 'whats-new')).toBe(false);

    await app.stop();
    test.app = undefined;
    const file = path.join(folder, 'patients.db');
    expect(sqlite(file, 'PRAGMA integrity_check')).toBe('ok');
    expect(sqlite(file, 'SELECT personal_number FROM patients ORDER BY personal_number').split('\n')).toEqual(['P-1', 'P-2', 'P-3']);
    expect(sqlite(file, "SELECT value FROM settings WHERE key = 'whats_new_dismissed_version'")).toBe('1.13');
  }, 180_000);
});

async function pageText(driver: WebDriver): Promise<string> {
  return driver.executeScript<string>('return document.body.innerText');
}

async function isLoading(driver: WebDriver): Promise<boolean> {
  return driver.executeScript<boolean>(
    `return document.querySelector('[data-testid="storage-retry"]')?.hasAttribute('data-loading') ?? false`,
  );
}

describe.skipIf(!asRoot)('a start on a file not set up yet that cannot be written', () => {
  const test = dataHomePerTest(READ_ONLY_FILE);

  it('shows the failure page with the cause in both languages, again at Retry, and the practice at Retry once it can be written', async () => {
    const { folder } = test;
    closeSync(openSync(path.join(folder, 'patients.db'), 'w', 0o600));
    READ_ONLY_FILE.apply(folder);
    const app = (test.app = await launchApp({ env: { XDG_DATA_HOME: test.dataHome } }));
    const { driver } = app;
    const failures = () => app.output().split('[shell] start-up read failed').length - 1;

    await waitForTestId(driver, 'startup-failure-cause', 60_000);
    expect((await textOf(driver, 'startup-failure-cause'))?.trim()).toBe(
      'Skedari i të dhënave nuk mund të shkruhet: është vetëm për lexim. Kontrolloni lejet e tij ose diskun ku ndodhet.\n' +
        READ_ONLY_FILE.notice,
    );
    expect(await noMessageBox(driver, 3_000)).toBe(true);

    const before = failures();
    await clickTestId(driver, 'startup-retry');
    await driver.wait(async () => failures() > before && (await hasTestId(driver, 'startup-failure-cause')), 2_000, 'Retry did not fail again');

    READ_ONLY_FILE.remove(folder);
    await clickTestId(driver, 'startup-retry');
    await waitForTestId(driver, 'onboarding-wizard');
  }, 120_000);
});
