// The settings window's data section in the real program, on a practice built by the data store
// itself: export to the download folder with the saved file named and readable by the user alone,
// also while it is written, exports refused by a full and by a read-only download folder with
// their message, factory reset with its message, import of the exported file back to the same
// rows, a large import cancelled part-way, an import confirmed by a key pressed twice, and files
// refused before writing.
import { lstatSync, readdirSync, readFileSync, statSync, watch, writeFileSync } from 'node:fs';
import path from 'node:path';
import { until, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { BackupFile } from '../../ui/data';
import { BACKUP_TABLES } from '../../ui/data';
import { openBackupStore } from '../../ui/data/fixtures/backup/store';
import { buildPractice } from '../../ui/data/fixtures/backup/practice';
import { startSqlHost } from '../../ui/testSupport/sqlHost';
import { ONBOARDED, clickTestId, hasTestId, runSql, selectRows, sleep, start, textOf, waitForTestId } from './shell/page';
import { acceptMessageBox } from './shell/message-box';
import { openSettingsWindow } from './shell/settings-window';
import { canMount, mountedFolder, pointDownloadsAt } from './support/download-folders';
import { chooseFile } from './support/file-chooser';
import { display, type LaunchedApp } from './support/launch-app';
import { pressKeysInWindow, windowTitled } from './shell/accelerator';

// Every table a backup carries, compared row for row after the round trip.
const TABLES = BACKUP_TABLES;

let app: LaunchedApp;
let driver: WebDriver;
let practice: BackupFile;

/** The practice as the data store writes it, exported from a database of its own. */
async function buildPracticeBackup(): Promise<BackupFile> {
  const host = await startSqlHost();
  try {
    const store = await openBackupStore(host);
    await buildPractice(store, 'E2E');
    return await store.backupExport.exportAllData();
  } finally {
    await host.stop();
  }
}

/** Puts the practice's rows into the program's database as they are, seeded rows replaced. */
async function seed(backup: BackupFile): Promise<void> {
  for (const table of TABLES) {
    for (const row of backup.data[table as keyof BackupFile['data']] as Array<Record<string, unknown>>) {
      const columns = Object.keys(row);
      const marks = columns.map((_, i) => `$${i + 1}`).join(', ');
      await runSql(driver, `INSERT OR REPLACE INTO ${table} (${columns.join(', ')}) VALUES (${marks})`, Object.values(row));
    }
  }
}

/** Every row of every backed-up table, keyed by its sync id where the table has one. */
async function dump(): Promise<Record<string, Record<string, unknown>>> {
  const all: Record<string, Record<string, unknown>> = {};
  for (const table of TABLES) {
    const rows = await selectRows<Record<string, unknown>>(driver, `SELECT * FROM ${table}`);
    for (const row of rows) all[`${table}/${row.sync_id ?? `id ${row.id}`}`] = row;
  }
  return all;
}

/** The whole document of the saved file's head and the database's rows, written at once in the
 *  page (objects keep their members' order there, not through the driver). */
async function documentText({ version, appVersion, exportedAt, app: tag }: BackupFile): Promise<string> {
  return driver.executeAsyncScript<string>(
    `const [[version, appVersion, exportedAt, app], tables, done] = arguments;
     (async () => {
       const db = await window.__host.invoke('sql.load', { db: 'sqlite:patients.db' });
       const data = {};
       for (const table of tables) {
         data[table] = await window.__host.invoke('sql.select', { db, query: 'SELECT * FROM ' + table + ' ORDER BY id ASC', values: [] });
       }
       return JSON.stringify({ version, appVersion, exportedAt, app, data }, null, 2);
     })().then(done, (e) => done('failed: ' + String(e)));`,
    [version, appVersion, exportedAt, tag],
    TABLES,
  );
}

const count = async (table: string) => (await selectRows<{ n: number }>(driver, `SELECT COUNT(*) AS n FROM ${table}`))[0].n;

async function openDataSection(): Promise<void> {
  await waitForTestId(driver, 'settings-screen');
  await clickTestId(driver, 'settings-nav-data');
  await waitForTestId(driver, 'data-import');
}

const byTestIdEnabled = (id: string) =>
  driver.executeScript<boolean | null>(`const b = document.querySelector('[data-testid="${id}"]'); return b ? !b.disabled : null`);

const chooseBackup = (file: string) => chooseFile(app.process.pid!, display(), () => clickTestId(driver, 'data-import'), file);

function writeBackup(name: string, content: string): string {
  const file = path.join(app.home, name);
  writeFileSync(file, content);
  return file;
}

beforeAll(async () => {
  practice = await buildPracticeBackup();
  // The usual umask, under which a file made with the common mode is readable by every account.
  process.umask(0o022);
  app = await start({ settings: ONBOARDED, language: 'en' });
  driver = app.driver;
  await waitForTestId(driver, 'nav-sidebar-home');
  await openSettingsWindow(app);
  await seed(practice);
  await openDataSection();
}, 120_000);
afterAll(async () => {
  await app?.stop();
});

describe('the data section', () => {
  let original: Record<string, Record<string, unknown>>;
  let exported: string;
  let deviceBefore: string;

  it('exports the practice into the download folder under the UTC date, byte for byte as the document text', async () => {
    // Suggestions long enough (about 3 MB) that their table reaches the page in several pieces.
    await runSql(
      driver,
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500)
       INSERT INTO text_suggestions (field_key, term, weight, last_used_at)
       SELECT 'e2e_long', printf('%.*c', 1200, 'x') || ' ë😀 "' || i, i, '2024-05-01 10:00:00' FROM n`,
    );
    original = await dump();
    expect(Object.keys(original).filter((key) => key.startsWith('patient_guardians/')).length).toBeGreaterThan(0);
    const day = new Date().toISOString().slice(0, 10);
    exported = path.join(app.home, 'Downloads', `sanvelora-backup-${day}.json`);
    await clickTestId(driver, 'data-export');
    await driver.wait(() => {
      try {
        return JSON.parse(readFileSync(exported, 'utf8')).app === 'sanvelora-v2';
      } catch {
        return false;
      }
    }, 30_000, 'no backup file in the download folder');
    const text = readFileSync(exported, 'utf8');
    const file = JSON.parse(text) as BackupFile;
    expect(file.data.patients).toHaveLength(practice.data.patients!.length);
    expect(file.data.text_suggestions!.length).toBeGreaterThan(2500);
    expect(text === (await documentText(file))).toBe(true);
    expect(await acceptMessageBox(driver)).toBe(`Backup file saved as sanvelora-backup-${day}.json in ${path.join(app.home, 'Downloads')}.`);
    await driver.wait(async () => (await byTestIdEnabled('data-export')) === true, 10_000, 'Export stays busy');
  });

  it('names the second file of the day, saved beside the first', async () => {
    const day = new Date().toISOString().slice(0, 10);
    await clickTestId(driver, 'data-export');
    expect(await acceptMessageBox(driver, 30_000)).toBe(`Backup file saved as sanvelora-backup-${day} (1).json in ${path.join(app.home, 'Downloads')}.`);
    const second = JSON.parse(readFileSync(path.join(app.home, 'Downloads', `sanvelora-backup-${day} (1).json`), 'utf8')) as BackupFile;
    expect(second.data).toEqual((JSON.parse(readFileSync(exported, 'utf8')) as BackupFile).data);
  });

  it('saves a backup readable by the user alone under the usual umask, and shows nothing readable by others while it is written', async () => {
    expect(readFileSync(`/proc/${app.process.pid}/status`, 'utf8')).toMatch(/^Umask:\s+0022$/m);
    const downloads = path.join(app.home, 'Downloads');
    const name = `sanvelora-backup-${new Date().toISOString().slice(0, 10)} (2).json`;
    // Whatever the download folder shows while the backup is written, looked at on each change.
    const readableByOthers = new Set<string>();
    const look = () => {
      for (const entry of readdirSync(downloads)) {
        try {
          const mode = lstatSync(path.join(downloads, entry)).mode & 0o777;
          if ((mode & 0o077) !== 0) readableByOthers.add(`${entry} ${mode.toString(8)}`);
        } catch {
          /* gone meanwhile */
        }
      }
    };
    // Values whose text is the interface's own, written the same by the host: numbers past 2^53
    // and in exponent form, control characters and bytes that are not UTF-8. Taken out again after.
    await runSql(
      driver,
      `INSERT INTO text_suggestions (field_key, term, weight, last_used_at) VALUES
         ('e2e_odd', 'a' || char(1, 31, 127) || '"\\' || char(8, 12, 10, 13, 9) || '/ë😀' || char(8232), 0.1, NULL),
         ('e2e_odd', CAST(x'41ff42c3' AS TEXT), 1e21, 9007199254740993),
         ('e2e_odd', '', 1e-7, -0.0),
         ('e2e_odd', 'x', 123456789012345680000.0, 4.35)`,
    );
    const watcher = watch(downloads, look);
    try {
      await clickTestId(driver, 'data-export');
      expect(await acceptMessageBox(driver, 30_000)).toBe(`Backup file saved as ${name} in ${downloads}.`);
    } finally {
      watcher.close();
    }
    const text = readFileSync(path.join(downloads, name), 'utf8');
    const saved = JSON.parse(text) as BackupFile;
    expect(saved.data.text_suggestions!.filter((row) => row.field_key === 'e2e_odd')).toHaveLength(4);
    expect(text === (await documentText(saved))).toBe(true);
    await runSql(driver, `DELETE FROM text_suggestions WHERE field_key = 'e2e_odd'`);
    look();
    expect([...readableByOthers]).toEqual([]);
    expect(statSync(path.join(downloads, name)).mode & 0o777).toBe(0o600);
    expect(readdirSync(downloads).filter((entry) => !entry.startsWith('sanvelora-backup-'))).toEqual([]);
    await driver.wait(async () => (await byTestIdEnabled('data-export')) === true, 10_000, 'Export stays busy');
  });

  it.skipIf(!canMount).each([
    ['full', 64, false, (folder: string) => `The backup file was not saved: there is not enough free space for it in the download folder ${folder}. Free some space on that disk, then export again.`],
    ['read-only', 1024, true, (folder: string) => `The backup file was not saved: the download folder ${folder} cannot be written to. Allow writing there or choose another download folder, then export again.`],
  ])('says that a %s download folder kept no backup and what to do, leaving nothing there', async (name, sizeKiB, readOnly, message) => {
    const mounted = mountedFolder(app.home, name, sizeKiB, readOnly);
    try {
      pointDownloadsAt(app.home, mounted.folder);
      await clickTestId(driver, 'data-export');
      expect(await acceptMessageBox(driver, 30_000)).toBe(message(mounted.folder));
      await driver.wait(async () => (await byTestIdEnabled('data-export')) === true, 10_000, 'Export stays busy');
      expect(readdirSync(mounted.folder)).toEqual([]);
    } finally {
      pointDownloadsAt(app.home, path.join(app.home, 'Downloads'));
      mounted.unmount();
    }
  });

  it('resets after Delete All and reloads only once its message is closed', async () => {
    deviceBefore = (await selectRows<{ value: string }>(driver, "SELECT value FROM settings WHERE key = 'device_id'"))[0].value;
    await driver.executeScript('window.__beforeReset = true');
    await clickTestId(driver, 'data-reset');
    await waitForTestId(driver, 'data-reset-confirm');
    await clickTestId(driver, 'data-reset-confirm');
    await driver.wait(until.alertIsPresent(), 30_000, 'no message box');
    const alert = await driver.switchTo().alert();
    expect(await alert.getText()).toBe('Database reset successfully. The app will now reload.');
    await sleep(1000);
    await alert.accept();
    await driver.wait(async () => (await driver.executeScript('return window.__beforeReset === undefined')) === true, 15_000, 'no reload');
    await waitForTestId(driver, 'settings-screen');
    expect(await count('patients')).toBe(0);
    const settings = await selectRows<{ key: string; value: string }>(driver, 'SELECT key, value FROM settings ORDER BY key');
    expect(settings.map(({ key }) => key)).toEqual(['activities_backfill_done_v1', 'clinical_detail_backfill_done_v1', 'device_id', 'guardian_backfill_done_v1']);
    expect(settings.find(({ key }) => key === 'device_id')!.value).not.toBe(deviceBefore);
    // The rest speaks English again.
    await clickTestId(driver, 'settings-nav-app');
    await clickTestId(driver, 'settings-language-en');
    await driver.wait(async () => (await textOf(driver, 'settings-section-title')) === 'Language Settings', 15_000, 'still not in English');
    await openDataSection();
  });

  it('imports the exported file back to the same rows, every column', async () => {
    await chooseBackup(exported);
    await waitForTestId(driver, 'data-import-count');
    const sessions = practice.data.sessions!.length;
    expect(await textOf(driver, 'data-import-count')).toBe(`Backup contains: ${practice.data.patients!.length} patients, ${sessions} sessions.`);
    expect(await textOf(driver, 'data-import-version')).toBe('Format version: 5.0');
    await clickTestId(driver, 'data-import-confirm');
    expect(await acceptMessageBox(driver)).toBe('Import complete.');
    expect(await dump()).toEqual(original);
  });

  it('shows a large import rising and, cancelled, takes back what it wrote and says so', async () => {
    const patients = Array.from({ length: 10_000 }, (_, i) => ({
      id: 100 + i,
      first_name: `Pacient ${i}`,
      last_name: 'Test',
      personal_number: `BIG-${i}`,
      date_of_birth: '1990-01-01',
      gender: 'female',
      phone: '0690000000',
      city: 'Tiranë',
      sync_id: `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
    }));
    const file = writeBackup('large.json', JSON.stringify({ version: '5.0', app: 'sanvelora-v2', exportedAt: new Date().toISOString(), data: { patients } }));
    const before = await count('patients');
    await chooseBackup(file);
    await waitForTestId(driver, 'data-import-confirm');
    await clickTestId(driver, 'data-import-confirm');
    const counts = async () => (await textOf(driver, 'progress-row-counts')) ?? '';
    const done = async () => Number((await counts()).split(' / ')[0].replace(/\D/g, '') || '0');
    await driver.wait(async () => (await done()) > 0, 60_000, 'no progress shown');
    const first = await done();
    await driver.wait(async () => (await done()) > first, 60_000, 'the progress does not rise');
    // Grouped by the webview's default locale, which may group no digits.
    expect(await counts()).toMatch(/ \/ 10,?000 \(\d+%\)$/);
    await clickTestId(driver, 'data-import-stop');
    expect(await acceptMessageBox(driver, 60_000)).toBe(
      'Import stopped. Nothing from the backup was added: the data is as it was before the import.',
    );
    await driver.wait(async () => !(await hasTestId(driver, 'data-import-progress')), 60_000, 'the progress stays');
    expect(await count('patients')).toBe(before);
  });

  it.each([
    [
      'a catalogue price of 1e309',
      (patient: object) =>
        JSON.stringify({ patients: [patient], services: [{ id: 91_000, name: 'Masazh', price: '@' }] }).replace('"@"', '1e309'),
      'The backup file cannot be imported: the field "price" of row 1 of the table "services" holds a number too large to be stored as it is. Nothing was imported.',
    ],
    [
      'visit form data nested 100,000 levels deep',
      (patient: object) =>
        JSON.stringify({
          patients: [patient],
          sessions: [{ id: 91_000, patient_id: 90_000, status: 'active' }],
          session_services: [{ id: 91_000, session_id: 91_000, name: 'Konsultë', kind: 'consultation', form_data: '@' }],
        }).replace('"@"', '['.repeat(100_000) + ']'.repeat(100_000)),
      'The backup file cannot be imported: the field "form_data" of row 1 of the table "session_services" holds a value nested in more levels than can be stored. Nothing was imported.',
    ],
  ])('refuses a file with %s, naming its row, and writes nothing', async (_, data, expected) => {
    const patient = { id: 90_000, first_name: 'X', last_name: 'Y', personal_number: 'UNSTORABLE', date_of_birth: '1990-01-01', gender: 'male', phone: '1', city: 'Z' };
    const before = [await count('patients'), await count('services'), await count('session_services')];
    const content = `{"version": "5.0", "app": "sanvelora-v2", "exportedAt": "2024-05-01T10:00:00.000Z", "data": ${data(patient)}}`;
    await chooseBackup(writeBackup('unstorable.json', content));
    expect(await acceptMessageBox(driver, 30_000)).toBe(expected);
    expect(await hasTestId(driver, 'data-import-dialog')).toBe(false);
    expect([await count('patients'), await count('services'), await count('session_services')]).toEqual(before);
  });

  it.each([
    ['Enter', 'Return'],
    ['Space', 'space'],
  ])('imports the whole file when %s confirms it twice', async (_key, keysym) => {
    const patients = Array.from({ length: 400 }, (_, i) => ({
      id: 20_000 + i,
      first_name: `Dy ${keysym} ${i}`,
      last_name: 'Test',
      personal_number: `TWICE-${keysym}-${i}`,
      date_of_birth: '1990-01-01',
      gender: 'male',
      phone: '0690000000',
      city: 'Tiranë',
      sync_id: `00000000-0000-4000-9${keysym === 'space' ? '1' : '0'}00-${String(i).padStart(12, '0')}`,
    }));
    const before = await count('patients');
    await chooseBackup(writeBackup(`twice-${keysym}.json`, JSON.stringify({ version: '5.0', app: 'sanvelora-v2', exportedAt: new Date().toISOString(), data: { patients } })));
    await waitForTestId(driver, 'data-import-confirm');
    await driver.executeScript(`document.querySelector('[data-testid="data-import-confirm"]').focus()`);
    // The second key lands in whatever has focus once the first has started the import.
    pressKeysInWindow(display(), windowTitled(app.process.pid!, display(), await driver.getTitle()), [keysym, keysym], 150);
    expect(await acceptMessageBox(driver, 60_000)).toBe('Import complete.');
    expect((await count('patients')) - before).toBe(400);
  });

  it.each([
    ['a version 1.0 file', { version: '1.0' }, 'Invalid backup file.'],
    ['a version 2.0 file', { version: '2.0' }, 'Invalid backup file.'],
    ['a version 4.5 file', { version: '4.5' }, 'This backup was created by a newer version of the app. Please update the app before importing it.'],
    ['a version 6.0 file', { version: '6.0' }, 'This backup was created by a newer version of the app. Please update the app before importing it.'],
    [
      'a file whose patient has an object as its first name',
      { version: '5.0', data: { patients: [{ id: 90_001, first_name: { nested: true }, last_name: 'Y', personal_number: 'REFUSED-2', date_of_birth: '1990-01-01', gender: 'male', phone: '1', city: 'Z' }] } },
      'Invalid backup file.',
    ],
    ['a file that is not JSON', null, 'Could not parse backup file.'],
    ['a file of another app', { version: '5.0', app: 'other-app' }, 'Invalid backup file.'],
  ])('refuses %s with its message and writes nothing', async (_, fields, expected) => {
    const rows = await count('patients');
    const content =
      fields === null
        ? '{"app": "sanvelora-v2", "data": {"patients": ['
        : JSON.stringify({ app: 'sanvelora-v2', data: { patients: [{ id: 90_000, first_name: 'X', last_name: 'Y', personal_number: 'REFUSED', date_of_birth: '1990-01-01', gender: 'male', phone: '1', city: 'Z' }] }, ...fields });
    await chooseBackup(writeBackup('refused.json', content));
    expect(await acceptMessageBox(driver)).toBe(expected);
    expect(await hasTestId(driver, 'data-import-dialog')).toBe(false);
    expect(await count('patients')).toBe(rows);
  });
});
