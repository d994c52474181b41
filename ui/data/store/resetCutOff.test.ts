// A factory reset stopped dead anywhere (the SQL service killed, as by a crash or a power cut)
// leaves the practice as it was, or empty: never a file that lost its settings but kept its
// records. After the restart the first-run wizard shows only for an empty practice, and no record
// has two histories.
import { beforeAll, describe, expect, it } from 'vitest';

import { buildPractice } from '../fixtures/backup/practice';
import { openBackupStore } from '../fixtures/backup/store';
import { dumpDatabase } from '../testing/dump';
import { useHostsOnFolders } from '../testing/hostsOnFolders';
import { openRawDatabase } from '../testing/window';
import type { SqlHost } from '../../testSupport/sqlHost';

const { hosts, newFolder, startHost, copyOf } = useHostsOnFolders('reset');
let template = '';
let before = '';
let queries: string[] = [];

async function openSettingsWindow(host: SqlHost) {
  const store = await openBackupStore(host, { label: 'settings', uuidPrefix: 'c0000000' });
  await store.db.initDatabase();
  return store;
}

function contents(host: SqlHost): Promise<string> {
  return openRawDatabase(host, 'reader').then(dumpDatabase);
}

beforeAll(async () => {
  template = await newFolder();
  const setUp = await startHost(template);
  const store = await openSettingsWindow(setUp);
  await buildPractice(store, 'A');
  await store.settings.setSetting('onboarding_completed', 'true');
  before = await contents(setUp);
  await hosts.pop()!.stop();

  // One whole reset, for the requests it sends.
  const whole = await startHost(await copyOf(template));
  const reset = await openSettingsWindow(whole);
  whole.onRequest((request) => {
    const query = (request.args as { query?: unknown }).query;
    if (request.window === 'settings' && typeof query === 'string') queries.push(query);
  });
  await reset.factoryReset.resetDatabase();
  // What the reset asks once it has ended is the start of the window that follows it.
  const end = queries.indexOf('COMMIT');
  if (end >= 0) queries = queries.slice(0, end + 1);
});

/** The number of requests up to and including the `nth` table dropped. */
function afterDrops(nth: number): number {
  let seen = 0;
  return queries.findIndex((query) => /^DROP TABLE/.test(query) && ++seen === nth) + 1;
}

const drops = () => queries.filter((query) => /^DROP TABLE/.test(query)).length;

const cuts: Array<[string, () => number]> = [
  ['after the first table is dropped', () => afterDrops(1)],
  ['after five tables are dropped', () => afterDrops(5)],
  ['with half the tables dropped', () => afterDrops(Math.floor(drops() / 2))],
  ['after the last drop', () => afterDrops(drops())],
  ['while the emptied file is set up again', () => queries.findIndex((q) => /^CREATE TABLE/.test(q)) + 10],
  ['before the commit is answered', () => queries.length - 1],
];

describe('a factory reset cut off', () => {
  it.each(cuts)('%s leaves the practice as it was or empty', async (_, cut) => {
    const answers = cut();
    expect(answers).toBeGreaterThan(0);
    const folder = await copyOf(template);
    const host = await startHost(folder);
    const store = await openSettingsWindow(host);
    const killed = host.killAfterAnswers(answers);
    await expect(store.factoryReset.resetDatabase()).rejects.toMatch(/killed|exited/);
    await killed;

    const next = await startHost(folder);
    const found = await contents(next);
    const db = await openRawDatabase(next, 'outside');
    const [{ patients }] = await db.select<{ patients: number }>('SELECT COUNT(*) AS patients FROM patients').catch(() => [{ patients: 0 }]);
    if (found !== before) expect(patients, 'a practice neither whole nor empty').toBe(0);

    // The next start: its set-up and backfills, then what the wizard is shown by.
    await openBackupStore(next, { label: 'main' }).then((main) => main.db.initDatabase());
    const onboarded = await db.select("SELECT value FROM settings WHERE key = 'onboarding_completed'");
    const [{ records }] = await db.select<{ records: number }>('SELECT COUNT(*) AS records FROM patients');
    expect(onboarded.length > 0, 'the wizard shows for an empty practice only').toBe(records > 0);
    expect(
      await db.select(
        `SELECT entity_sync_id FROM activities WHERE event_type IN ('patient.created', 'session.created', 'session_service.added')
          GROUP BY entity_type, entity_sync_id HAVING COUNT(*) > 1`,
      ),
    ).toEqual([]);
  });
});
