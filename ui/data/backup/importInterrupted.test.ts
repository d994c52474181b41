// An import of an older file stopped dead part-way (the SQL service killed, as by a crash or a
// power cut), or cancelled part-way while rows are still on their way, leaves the file as it was,
// and run again ends with the same data as one import that ran through: nothing lost, nothing
// doubled.
import { beforeAll, describe, expect, it } from 'vitest';

import { olderBackupFile } from '../fixtures/backup/olderFile';
import { openBackupStore } from '../fixtures/backup/store';
import { dumpDatabase } from '../testing/dump';
import { useHostsOnFolders } from '../testing/hostsOnFolders';
import { openRawDatabase } from '../testing/window';
import type { SqlHost } from '../../testSupport/sqlHost';

const { hosts, newFolder, startHost, copyOf } = useHostsOnFolders('import');
let template = '';
let untouched = '';
let reference: { data: string; queries: string[] };

/** A copy of one database set up once, so that every run starts from the same file, down to the
 *  set-up's own time stamps on the seeded rows. */
function copyOfTemplate(): Promise<string> {
  return copyOf(template);
}

beforeAll(async () => {
  template = await newFolder();
  const setUp = await startHost(template);
  await openWindow(setUp);
  untouched = await finalData(setUp);
  await hosts.pop()!.stop();
  reference = await uninterrupted();
  await hosts.pop()!.stop();
});

/** A window with the same fixed UUIDs in every database, so that each gets the same device id. */
async function openWindow(host: SqlHost) {
  const store = await openBackupStore(host, { label: 'settings', uuidPrefix: 'd0000000' });
  await store.db.initDatabase();
  return store;
}

/** The whole file: its schema objects and version, and every row of every table. */
function finalData(host: SqlHost): Promise<string> {
  return openRawDatabase(host, 'reader').then(dumpDatabase);
}

/** One import that runs through, with the queries it sent, in order. */
async function uninterrupted(): Promise<{ data: string; queries: string[] }> {
  const host = await startHost(await copyOfTemplate());
  const store = await openWindow(host);
  const queries: string[] = [];
  host.onRequest((request) => {
    const query = (request.args as { query?: unknown }).query;
    if (request.window === 'settings' && typeof query === 'string') queries.push(query);
  });
  expect(await store.backupImport.importAllData(olderBackupFile())).toMatchObject({ cancelled: false });
  return { data: await finalData(host), queries };
}

/** The number of requests up to and including the `nth` whose query matches. */
function upTo(queries: readonly string[], pattern: RegExp, nth: number): number {
  let seen = 0;
  const index = queries.findIndex((query) => pattern.test(query) && ++seen === nth);
  if (index < 0) throw new Error(`the import sent fewer than ${nth} queries matching ${pattern}`);
  return index + 1;
}

/** The number of requests up to the row statement that lies `share` of the way through them. */
function shareOfRows(queries: readonly string[], share: number): number {
  const rows = queries.flatMap((query, i) => (/^\s*INSERT/.test(query) ? [i] : []));
  return rows[Math.floor(rows.length * share)] + 1;
}

const stopPoints: Array<[string, (queries: readonly string[]) => number]> = [
    ['after its first statement', () => 1],
    ['at 10 % of its rows', (q) => shareOfRows(q, 0.1)],
    ['at 50 % of its rows', (q) => shareOfRows(q, 0.5)],
    ['at 90 % of its rows', (q) => shareOfRows(q, 0.9)],
    ['between two patients', (q) => upTo(q, /INTO patients/, 2)],
    ['once the seeded consultation service has made way', (q) => upTo(q, /^DELETE FROM services/, 1)],
    ['between two catalogue entries', (q) => upTo(q, /INTO services/, 2)],
    ['after a visit, before the next', (q) => upTo(q, /INTO sessions/, 3)],
    ['after a visit service, before its findings', (q) => upTo(q, /INTO session_services/, 5)],
    ['between two findings', (q) => upTo(q, /INTO pediatric_consultation_service/, 1)],
    ['between two events', (q) => upTo(q, /INTO activities/, 1)],
    ['once the seeded terms have made way for the file', (q) => upTo(q, /^DELETE FROM text_suggestions/, 1)],
    ['after the vaccination', (q) => upTo(q, /INTO pediatric_vaccinations/, 1)],
    ['between two doses of the schedule', (q) => upTo(q, /INTO pediatric_vaccine_schedule/, 2)],
    ['between two guardians', (q) => upTo(q, /INTO patient_guardians/, 1)],
    ['as the rebuild of the projections begins', (q) => upTo(q, /^SELECT DISTINCT entity_type/, 1)],
    ['before its last statement', (q) => q.length - 1],
];

describe('an import of an older file killed part-way and run again', () => {
  const killPoints = stopPoints;

  it.each(killPoints)('%s ends with the data of one import', async (_, killPoint) => {
    const answers = killPoint(reference.queries);

    const folder = await copyOfTemplate();
    const first = await startHost(folder);
    const store = await openWindow(first);
    const killed = first.killAfterAnswers(answers);
    await expect(store.backupImport.importAllData(olderBackupFile())).rejects.toMatch(/killed|exited/);
    await killed;

    const next = await startHost(folder);
    expect(await finalData(next)).toBe(untouched);
    const again = await openWindow(next);
    expect(await again.backupImport.importAllData(olderBackupFile())).toMatchObject({ cancelled: false });
    expect(await finalData(next)).toBe(reference.data);
  });
});

describe('an import of an older file cancelled part-way and run again', () => {
  // The token is set as the request is sent: rows sent before it are still on their way and are
  // written, the next row is not sent.
  it.each(stopPoints.slice(1, -2))('%s ends with the data of one import', async (_, cancelPoint) => {
    const requests = cancelPoint(reference.queries);

    const host = await startHost(await copyOfTemplate());
    const store = await openWindow(host);
    const token = { cancelled: false };
    let seen = 0;
    host.onRequest((request) => {
      if (request.window === 'settings' && typeof (request.args as { query?: unknown }).query === 'string') {
        seen += 1;
        if (seen === requests) token.cancelled = true;
      }
    });
    expect(await store.backupImport.importAllData(olderBackupFile(), token)).toMatchObject({ cancelled: true });
    expect(await finalData(host)).toBe(untouched);

    const again = await openWindow(host);
    expect(await again.backupImport.importAllData(olderBackupFile())).toMatchObject({ cancelled: false });
    expect(await finalData(host)).toBe(reference.data);
  });
});
