// What is on the disk before the user is told it is saved, in the real program: every call to
// fsync, fdatasync and rename of the program and its web processes is recorded by the sync log
// (tools/sync_log, loaded with LD_PRELOAD), one line as each call returns. A confirmed
// registration, finalised visit service and clinic save have synced the database's log; a saved
// backup file was synced before its move into the download folder, and that folder after it;
// the copy before a version change and its version marker are in place for good (synced, and their
// folders synced after their renames). The start also removes the staging folder of a download
// cut short, and leaves the one another process's download holds.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { acceptMessageBox } from './shell/message-box';
import { ONBOARDED, byTestId, clickTestId, hasTestId, selectRows, start, textOf, waitForTestId } from './shell/page';
import { openSettingsWindow } from './shell/settings-window';
import { programPath, type LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { pickFromCatalogue } from './support/pick-from-catalogue';
import { setInput } from './support/set-input';

/** The sync log, built beside the program (build/tools/sync_log). */
const SYNC_LOG_LIBRARY = path.join(path.dirname(programPath), '..', 'tools', 'sync_log', 'libsanvelora_sync_log.so');
const DATA = '.local/share/com.tolmark.sanvelora';

/** One recorded call: "<pid> TAB <call> TAB <result> TAB <path> [TAB <new path>]". */
interface Call {
  call: string;
  ok: boolean;
  path: string;
  to?: string;
}

let work: string;
let downloads: string;
let log: string;
let holder: ChildProcess | undefined;
let app: LaunchedApp;
let driver: WebDriver;

function calls(): Call[] {
  if (!existsSync(log)) return [];
  return readFileSync(log, 'utf8')
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const [, call, result, file, to] = line.split('\t');
      return { call, ok: result === 'ok', path: file, to };
    });
}

const isSync = (c: Call) => c.ok && (c.call === 'fsync' || c.call === 'fdatasync');
const isRename = (c: Call) => c.ok && c.call.startsWith('rename');

/** How many times the database's write-ahead log has been synced so far. */
const walSyncs = () => calls().filter((c) => isSync(c) && c.path.endsWith('/patients.db-wal')).length;

/** The renames onto `target` (the log in order), each with the syncs of the file before it and of
 *  its folder after it. */
function renamesOnto(target: (to: string) => boolean): Array<{ from: string; to: string; fileSynced: boolean; folderSynced: boolean }> {
  const all = calls();
  return all.flatMap((c, i) => {
    if (!isRename(c) || !c.to || !target(c.to)) return [];
    const folder = path.dirname(c.to);
    return [
      {
        from: c.path,
        to: c.to,
        fileSynced: all.slice(0, i).some((s) => isSync(s) && s.path === c.path),
        folderSynced: all.slice(i + 1).some((s) => isSync(s) && s.path === folder),
      },
    ];
  });
}

/** Runs `confirm` (an action and the wait for the screen's confirmation of it) and answers how
 *  many times the database's log was synced meanwhile. */
async function walSyncsDuring(confirm: () => Promise<void>): Promise<number> {
  const before = walSyncs();
  await confirm();
  return walSyncs() - before;
}

/** Starts `flock` holding the folder's lock, as a download of another copy of the program does,
 *  and waits until it holds it. */
async function holdLock(folder: string): Promise<ChildProcess> {
  // Without a fork, the lock's holder is the one process that is killed at the end.
  const child = spawn('flock', ['--nonblock', '--no-fork', folder, 'sh', '-c', 'echo held; exec sleep 600'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  await new Promise<void>((resolve, reject) => {
    child.stdout!.on('data', (chunk: Buffer) => chunk.toString().includes('held') && resolve());
    child.once('exit', (code) => reject(new Error(`flock ended with ${code} before it held ${folder}`)));
  });
  return child;
}

beforeAll(async () => {
  if (!existsSync(SYNC_LOG_LIBRARY)) throw new Error(`no sync log library at ${SYNC_LOG_LIBRARY}: build the tests`);
  // The download folder is outside the program's home, so that the folder whose lock is held is
  // in place, locked, before the program starts.
  work = mkdtempSync(path.join(tmpdir(), 'sanvelora-durability-'));
  downloads = path.join(work, 'Downloads');
  log = path.join(work, 'sync.log');
  const stale = path.join(downloads, '.sanvelora-download-abc123');
  const held = path.join(downloads, '.sanvelora-download-held01');
  mkdirSync(stale, { recursive: true, mode: 0o700 });
  writeFileSync(path.join(stale, 'sanvelora-backup-2026-01-05.json'), '{"version":2,"app":"sanvel');
  mkdirSync(held, { mode: 0o700 });
  writeFileSync(path.join(held, 'history.pdf'), '%PDF-1.7 half');
  holder = await holdLock(held);
  app = await start({
    settings: ONBOARDED,
    language: 'en',
    env: { LD_PRELOAD: SYNC_LOG_LIBRARY, SANVELORA_SYNC_LOG: log },
    files: {
      // A database of an earlier version: the start copies it before the interface upgrades it.
      [`${DATA}/patients.db`]: { content: '' },
      [`${DATA}/last_migrated_version.txt`]: { content: '0.9.0' },
      '.config/user-dirs.dirs': { content: `XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="${downloads}"\n` },
    },
  });
  driver = app.driver;
  await waitForTestId(driver, 'nav-sidebar-home');
}, 120_000);

afterAll(async () => {
  await app?.stop();
  holder?.kill('SIGKILL');
  if (work) rmSync(work, { recursive: true, force: true });
});

describe('at the start', () => {
  it('makes the copy before a version change, synced, and syncs its folder after its rename', () => {
    const copies = path.join(app.home, DATA, 'pre_migration_backups');
    const copy = renamesOnto((to) => path.dirname(to) === copies && /^patients-.+-\d+\.db$/.test(path.basename(to)));
    expect(copy.map(({ fileSynced, folderSynced }) => ({ fileSynced, folderSynced }))).toEqual([{ fileSynced: true, folderSynced: true }]);
    expect(existsSync(copy[0].to)).toBe(true);
  });

  it('replaces the version marker through a synced file beside it, and syncs the data folder after the rename', () => {
    const data = path.join(app.home, DATA);
    const marker = path.join(data, 'last_migrated_version.txt');
    expect(readFileSync(marker, 'utf8')).not.toBe('0.9.0');
    const replaced = renamesOnto((to) => to === marker);
    expect(replaced.map(({ fileSynced, folderSynced }) => ({ fileSynced, folderSynced }))).toEqual([{ fileSynced: true, folderSynced: true }]);
    expect(path.dirname(replaced[0].from)).toBe(data);
    expect(existsSync(replaced[0].from)).toBe(false);
  });

  it('removes the staging folder of a download cut short, and leaves the one another process holds', async () => {
    const staging = path.join(downloads, '.sanvelora-download-abc123');
    await driver.wait(() => !existsSync(staging), 10_000, 'the staging folder of the cut-short download is still there');
    expect(readFileSync(path.join(downloads, '.sanvelora-download-held01', 'history.pdf'), 'utf8')).toBe('%PDF-1.7 half');
  });
});

describe('before the screen confirms a write, the database log is synced', () => {
  it('when a patient is registered', async () => {
    await clickTestId(driver, 'nav-sidebar-patients');
    await clickTestId(driver, 'patient-add-first');
    await waitForTestId(driver, 'patient-form');
    for (const [id, text] of [
      ['patient-first-name', 'Arta'],
      ['patient-last-name', 'Hoxha'],
      ['patient-personal-number', '1234567890'],
      ['patient-city', 'Tirana'],
      ['dob-day', '6'],
      ['dob-month', '5'],
      ['dob-year', '1990'],
    ]) {
      await byTestId(driver, id).sendKeys(text);
    }
    await byTestId(driver, 'gender-female').click();
    let message = '';
    const synced = await walSyncsDuring(async () => {
      await byTestId(driver, 'patient-register').click();
      message = await acceptMessageBox(driver);
    });
    expect(message).toBe('Patient registered successfully!');
    expect(synced).toBeGreaterThan(0);
  });

  it('when a visit service is finalised', async () => {
    await openRecord(driver, 'Arta Hoxha');
    await clickTestId(driver, 'current-visit-add-service');
    await pickFromCatalogue(driver, 'Konsultë');
    await waitForTestId(driver, 'suggest-consultation.assessment');
    // The draft stores itself once opened; the count starts after that write.
    const drafts = async () => (await selectRows<{ n: number }>(driver, 'SELECT COUNT(*) AS n FROM general_consultation_service'))[0].n;
    await driver.wait(async () => (await drafts()) === 1, 10_000, 'the opened draft was not stored');
    await setInput(driver, 'suggest-consultation.assessment', 'Flu');
    const synced = await walSyncsDuring(async () => {
      await clickTestId(driver, 'service-form-finalize');
      await waitForTestId(driver, 'patient-detail');
      await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000, 'the record is still loading');
    });
    expect(await selectRows(driver, 'SELECT status FROM session_services')).toEqual([{ status: 'final' }]);
    expect(synced).toBeGreaterThan(0);
  });

  it('when the clinic details are saved', async () => {
    await openSettingsWindow(app);
    await waitForTestId(driver, 'clinic-field-clinicName');
    await driver.wait(async () => (await byTestId(driver, 'clinic-field-closeTime').getAttribute('value')) !== '', 10_000, 'the stored hours do not show');
    await setInput(driver, 'clinic-field-clinicName', 'Klinika Ana');
    const synced = await walSyncsDuring(async () => {
      await clickTestId(driver, 'clinic-save');
      await driver.wait(async () => (await textOf(driver, 'clinic-saved')) === 'Saved ✓', 10_000, 'no saved mark');
    });
    expect(synced).toBeGreaterThan(0);
  });
});

describe('a backup file told as saved', () => {
  it('was synced before its move into the download folder, and the folder after it', async () => {
    await clickTestId(driver, 'settings-nav-data');
    await clickTestId(driver, 'data-export');
    const name = `sanvelora-backup-${new Date().toISOString().slice(0, 10)}.json`;
    expect(await acceptMessageBox(driver, 30_000)).toBe(`Backup file saved as ${name} in ${downloads}.`);
    const moves = renamesOnto((to) => to === path.join(downloads, name));
    expect(moves.map(({ fileSynced, folderSynced }) => ({ fileSynced, folderSynced }))).toEqual([{ fileSynced: true, folderSynced: true }]);
    expect(path.basename(path.dirname(moves[0].from))).toMatch(/^\.sanvelora-download-/);
  });
});
