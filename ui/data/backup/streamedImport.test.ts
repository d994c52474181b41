import { afterEach, describe, expect, it } from 'vitest';

import type { BackupFile, BackupRow } from './format';
import { IMPORT_ORDER } from './import';
import { migrateBackup } from './upgrade';
import { checkBackupBytes, type StreamedCheck } from './streamedCheck';
import { rowsOfPlan } from './streamedRows';
import { bytesReader } from '../fixtures/backup/fileBytes';
import { olderBackupFile } from '../fixtures/backup/olderFile';
import { buildPractice } from '../fixtures/backup/practice';
import { backupOf, patientRow } from '../fixtures/backup/rows';
import { type BackupStore, openBackupStore } from '../fixtures/backup/store';
import { dumpDatabase } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';

const host = useSqlHost();
const otherHosts: SqlHost[] = [];

afterEach(async () => {
  for (const other of otherHosts.splice(0)) await other.stop();
});

async function otherStore(): Promise<BackupStore> {
  const other = await startSqlHost();
  otherHosts.push(other);
  return openBackupStore(other);
}

const SMALL_READS = { pieceBytes: 512, batchBytes: 200 };

async function passed(text: string): Promise<Extract<StreamedCheck, { ok: true }>> {
  const check = await checkBackupBytes(bytesReader(text), SMALL_READS);
  if (!check.ok) throw new Error(`the file was refused: ${check.message}`);
  return check;
}

/** The stored rows of every table, this installation's device id written as one word, so that two
 *  installations that imported the same file compare equal. */
async function storedRows(store: BackupStore): Promise<unknown> {
  const device = store.device.getDeviceId();
  const { data } = await store.backupExport.exportAllData();
  return JSON.parse(JSON.stringify(data).replaceAll(device, 'this-device'));
}

const olderFiles: Array<[string, () => BackupFile]> = [
  ['a file of release 3.0, through every upgrade step', olderBackupFile],
  [
    'a 4.0 file, whose guardians are numbered after its own',
    () =>
      backupOf(
        {
          patients: [patientRow(1, '1', { parent_name: 'Drita' }), patientRow(2, '2', { parent_name: 'Agim' }), patientRow(3, '3', { parent_name: ' ' })],
          patient_guardians: [{ id: 7, patient_id: 2, name: 'Besa', relationship: 'mother' }],
        },
        '4.0',
      ),
  ],
  ['a 3.5 file, whose findings are made from its visit services', () => ({ ...olderBackupFile(), version: '3.5' })],
];

describe('the rows read again from a checked file', () => {
  it.each(olderFiles)('are the rows of the upgraded document, table by table: %s', async (_, file) => {
    const document = file();
    const text = JSON.stringify(document, null, 1);
    const rows = rowsOfPlan(bytesReader(text), (await passed(text)).plan, SMALL_READS);
    const upgraded = migrateBackup(document).data;
    for (const table of IMPORT_ORDER) {
      const read: BackupRow[] = [];
      for await (const batch of rows.batches(table)) read.push(...batch);
      expect(read, table).toEqual(upgraded[table] ?? []);
      expect(rows.counts[table], table).toBe(read.length);
    }
  });
});

describe('a file imported from its pieces', () => {
  it('stores the very rows of the whole document', async () => {
    const source = await otherStore();
    await buildPractice(source, 'A');
    const document = await source.backupExport.exportAllData();
    const whole = await openBackupStore(host.current);
    await whole.db.initDatabase();
    await whole.backupImport.importAllData(document);

    const inPieces = await otherStore();
    await inPieces.db.initDatabase();
    const text = JSON.stringify(document, null, 1);
    const result = await inPieces.backupImport.importBackupRows(rowsOfPlan(bytesReader(text), (await passed(text)).plan, SMALL_READS));

    expect(result.cancelled).toBe(false);
    expect(await storedRows(inPieces)).toEqual(await storedRows(whole));
  });

  it('gives the progress of the whole document, its totals from the check', async () => {
    const document = backupOf({ patients: Array.from({ length: 120 }, (_, i) => patientRow(i + 1)) }, '5.0');
    const text = JSON.stringify(document);
    const store = await openBackupStore(host.current);
    const reports: number[] = [];
    await store.backupImport.importBackupRows(rowsOfPlan(bytesReader(text), (await passed(text)).plan, SMALL_READS), undefined, (p) =>
      reports.push(p.patients),
    );
    expect(reports).toEqual([50, 100, 120]);
  });

  it('takes back what it wrote when cancelled, and stops reading the file', async () => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    const before = await dumpDatabase(db);
    const text = JSON.stringify(backupOf({ patients: Array.from({ length: 400 }, (_, i) => patientRow(i + 1)) }, '5.0'));
    const reader = bytesReader(text);
    const token = { cancelled: false };
    let readWhenCancelled = 0;
    const result = await store.backupImport.importBackupRows(rowsOfPlan(reader, (await passed(text)).plan, SMALL_READS), token, (p) => {
      if (p.patients === 100) {
        token.cancelled = true;
        readWhenCancelled = reader.reads.length;
      }
    });
    expect(result).toMatchObject({ cancelled: true, added: { patients: 100 } });
    expect(await dumpDatabase(db)).toBe(before);
    // The piece being read ahead may still come in; nothing after it.
    expect(reader.reads.length).toBeLessThanOrEqual(readWhenCancelled + 1);
    expect(reader.reads.reduce((sum, [from, to]) => sum + to - from, 0)).toBeLessThan(2 * text.length);
  });

  it('refuses a file without a list of patients, as the import of the document does, and writes nothing', async () => {
    const store = await openBackupStore(host.current);
    const text = JSON.stringify(backupOf({ patients: null, services: [{ id: 2, name: 'Masazh', price: 12 }] }, '5.0'));
    await expect(store.backupImport.importBackupRows(rowsOfPlan(bytesReader(text), (await passed(text)).plan))).rejects.toMatchObject({
      name: 'InvalidBackupError',
    });
    const db = await openRawDatabase(host.current);
    expect(await db.select("SELECT COUNT(*) AS n FROM services WHERE name = 'Masazh'")).toEqual([{ n: 0 }]);
  });
});
