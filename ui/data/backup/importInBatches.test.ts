// An import of a table of many rows sends its rows' statements a batch a request, not one request
// a row, which kept the host's main loop busy with their traffic: the statements are those of the
// file's rows, in the file's order, with the same progress reports.
import { expect, it } from 'vitest';

import { backupOf, patientRow } from '../fixtures/backup/rows';
import { openBackupStore } from '../fixtures/backup/store';
import { useSqlHost } from '../testing/host';

const host = useSqlHost();

it('sends the rows of a large table in few requests, in the order of the file', async () => {
  const count = 5_000;
  const patients = Array.from({ length: count }, (_, i) => patientRow(i + 1, String(i)));
  const store = await openBackupStore(host.current);
  await store.db.initDatabase();
  const inserts: Array<{ request: number; id: unknown }> = [];
  host.current.onRequest(({ args, request }) => {
    const { query, values } = args as { query?: unknown; values?: unknown[] };
    if (typeof query === 'string' && query.includes('INTO patients')) inserts.push({ request, id: values?.[0] });
  });
  const reports: number[] = [];
  const result = await store.backupImport.importAllData(backupOf({ patients }), undefined, (p) => reports.push(p.patients));

  expect(result.added.patients).toBe(count);
  expect(inserts.map(({ id }) => id)).toEqual(patients.map(({ id }) => id));
  expect(new Set(inserts.map(({ request }) => request)).size).toBeLessThanOrEqual(count / 25);
  expect(reports).toEqual(Array.from({ length: 100 }, (_, i) => (i + 1) * 50));
});
