// An import of a table of many rows sends its rows' statements a batch a request, not one request
// a row, which kept the host's main loop busy with their traffic: the statements are those of the
// file's rows, in the file's order, with the same progress reports.
import { expect, it } from 'vitest';

import type { BackupFile } from './format';
import { openBackupStore } from '../fixtures/backup/store';
import { useSqlHost } from '../testing/host';

const host = useSqlHost();

function backup(data: Record<string, unknown>): BackupFile {
  return { version: '5.0', appVersion: '1.13.0', exportedAt: '2024-05-01T10:00:00.000Z', app: 'sanvelora-v2', data };
}

it('sends the rows of a large table in few requests, in the order of the file', async () => {
  const count = 5_000;
  const patients = Array.from({ length: count }, (_, i) => ({
    id: i + 1,
    first_name: `Emri ${i}`,
    last_name: 'Mbiemri',
    personal_number: `PN-${i}`,
    date_of_birth: '2000-01-01',
    gender: 'male',
    phone: '069',
    city: 'Vlorë',
    sync_id: `patient-${i}`,
  }));
  const store = await openBackupStore(host.current);
  await store.db.initDatabase();
  const inserts: Array<{ request: number; id: unknown }> = [];
  host.current.onRequest(({ args, request }) => {
    const { query, values } = args as { query?: unknown; values?: unknown[] };
    if (typeof query === 'string' && query.includes('INTO patients')) inserts.push({ request, id: values?.[0] });
  });
  const reports: number[] = [];
  const result = await store.backupImport.importAllData(backup({ patients }), undefined, (p) => reports.push(p.patients));

  expect(result.added.patients).toBe(count);
  expect(inserts.map(({ id }) => id)).toEqual(patients.map(({ id }) => id));
  expect(new Set(inserts.map(({ request }) => request)).size).toBeLessThanOrEqual(count / 25);
  expect(reports).toEqual(Array.from({ length: 100 }, (_, i) => (i + 1) * 50));
});
