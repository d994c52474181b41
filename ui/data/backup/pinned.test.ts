// A fixed practice's exported file, the rows an import of that file leaves in a fresh database,
// and its sync listing, each compared with the text committed under ../fixtures/backup/pinned/ (after
// a deliberate change of the format, `vitest run -u` writes them anew). What
// a stored file or a peer sees must not change unless the format does: a difference here means
// the change reaches the user's files.
import { readFileSync } from 'node:fs';

import { describe, expect, it } from 'vitest';

import { APP_VERSION } from '../common/appVersion';
import { BACKUP_TABLES, type BackupFile } from './format';
import type { Database } from '../store/connection';
import { buildPractice } from '../fixtures/backup/practice';
import { type BackupStore, openBackupStore } from '../fixtures/backup/store';
import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

const PINNED = '../fixtures/backup/pinned/';
const pinned = (name: string) => readFileSync(new URL(PINNED + name, import.meta.url), 'utf8');

/** The stamps SQLite writes from its own clock (column defaults, CURRENT_TIMESTAMP) are the only
 *  values the fixed test clock does not decide; they are set to one instant before anything is
 *  read. The practice itself lies in 2024. */
const CLOCK_STAMP = '2024-05-01 12:00:00';
const STAMP_COLUMNS = ['created_at', 'updated_at', 'last_used_at', 'deleted_at'];

async function fixSqliteClockStamps(db: Database): Promise<void> {
  for (const table of [...BACKUP_TABLES, 'users']) {
    const columns = (await db.select<{ name: string }>('SELECT name FROM pragma_table_info($1)', [table])).map((c) => c.name);
    for (const column of STAMP_COLUMNS.filter((name) => columns.includes(name))) {
      await db.execute(`UPDATE ${table} SET ${column} = $1 WHERE ${column} >= '2025'`, [CLOCK_STAMP]);
    }
  }
}

async function practiceStore(): Promise<BackupStore> {
  const store = await openBackupStore(host.current, { now: '2024-05-01T10:00:00.000Z', uuidPrefix: 'c0ffee00' });
  await buildPractice(store, 'A');
  await fixSqliteClockStamps(await openRawDatabase(host.current, 'pinning'));
  return store;
}

/** The file's text with the program's version written as "pinned", which a version change would
 *  otherwise change. */
function withPinnedVersion(text: string): string {
  return text.replace(`  "appVersion": ${JSON.stringify(APP_VERSION)},`, '  "appVersion": "pinned",');
}

async function backupRows(db: Database): Promise<string> {
  const tables: Record<string, unknown[]> = {};
  for (const table of BACKUP_TABLES) tables[table] = await db.select(`SELECT * FROM ${table} ORDER BY id`);
  return `${JSON.stringify(tables, null, 1)}\n`;
}

describe('a fixed practice', () => {
  it('exports to the very text pinned for it, and lists the same rows for the exchange', async () => {
    const store = await practiceStore();
    const text = store.backupExport.backupText(await store.backupExport.exportAllData());
    expect(text).toContain(`"appVersion": ${JSON.stringify(APP_VERSION)},`);
    await expect(withPinnedVersion(text)).toMatchFileSnapshot(PINNED + 'practice.export.json');

    const listing = {
      patients: await store.sync.getUnsyncedPatients(),
      services: await store.sync.getUnsyncedServices(),
      sessions: await store.sync.getUnsyncedSessions(),
      session_services: await store.sync.getUnsyncedSessionServices(),
      activities: await store.sync.getUnsyncedActivities(),
    };
    await expect(`${JSON.stringify(listing, null, 1)}\n`).toMatchFileSnapshot(PINNED + 'practice.sync.json');
  });

  it('imported into a fresh database gives the very rows pinned for it', async () => {
    const store = await openBackupStore(host.current, { now: '2024-06-01T08:00:00.000Z', uuidPrefix: 'd0ffee00' });
    const backup = JSON.parse(pinned('practice.export.json')) as BackupFile;
    const result = await store.backupImport.importAllData(backup);
    expect(result.cancelled).toBe(false);
    const db = await openRawDatabase(host.current, 'reading');
    await fixSqliteClockStamps(db);
    await expect(await backupRows(db)).toMatchFileSnapshot(PINNED + 'practice.imported.json');
  });
});
