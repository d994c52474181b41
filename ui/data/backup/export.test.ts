// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

import { BACKUP_TABLES, type BackupFile } from './format';
import { backupText } from './export';
import { DOWNLOAD_RELEASE_DELAY_MS, downloadBlob } from './download';
import { buildPractice } from '../fixtures/backup/practice';
import { type BackupStore, openBackupStore } from '../fixtures/backup/store';
import { dumpDatabase } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openStore, patientInput } from '../testing/store';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function emptyBackup(): BackupFile {
  return {
    version: '5.0',
    appVersion: '1.13.0',
    exportedAt: '2024-05-01T10:00:00.000Z',
    app: 'sanvelora-v2',
    data: Object.fromEntries(BACKUP_TABLES.map((table) => [table, []])),
  };
}

/** Adds `count` suggestions of about `length` characters each through a connection of its own. */
async function addLongSuggestions(db: Awaited<ReturnType<typeof openRawDatabase>>, count: number, length: number, field = 'long') {
  await db.execute(
    `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1)
     INSERT INTO text_suggestions (field_key, term, weight, last_used_at)
     SELECT $2, printf('%.*c', $3, 'x') || ' ë😀 "' || i, i, '2024-05-01 10:00:00' FROM n`,
    [count, field, length],
  );
}

describe('exporting', () => {
  it('holds the seeded rows of a fresh database, in the document order, and neither settings nor users', async () => {
    const store = await openBackupStore(host.current, { now: '2024-05-01T10:00:00.123Z' });
    const backup = await store.backupExport.exportAllData();
    expect(Object.keys(backup)).toEqual(['version', 'appVersion', 'exportedAt', 'app', 'data']);
    expect(backup).toMatchObject({ version: '5.0', appVersion: '1.13.0', exportedAt: '2024-05-01T10:00:00.123Z', app: 'sanvelora-v2' });
    expect(Object.keys(backup.data)).toEqual([...BACKUP_TABLES]);
    const counts = Object.fromEntries(Object.entries(backup.data).map(([table, rows]) => [table, (rows as unknown[]).length]));
    expect(counts).toEqual({
      patients: 0,
      services: 1,
      sessions: 0,
      session_services: 0,
      activities: 0,
      text_suggestions: 50,
      pediatric_vaccinations: 0,
      pediatric_vaccine_schedule: 29,
      general_service: 0,
      general_consultation_service: 0,
      pediatric_consultation_service: 0,
      patient_guardians: 0,
    });
    expect(backup.data.services?.[0]).toMatchObject({ id: 1, name: 'Konsultë', capture_kind: 'consultation' });
  });

  it('writes the stored rows as they are, deleted ones included, in id order, and changes nothing', async () => {
    const store = await openBackupStore(host.current);
    await store.db.initDatabase();
    const db = await openRawDatabase(host.current);
    await db.execute(
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, deleted_at, sync_id)
       VALUES (9, 'Zana', 'Kola', 'J9', '2001-01-01', 'female', '', 'Shkodër', '2024-02-01T10:00:00.000Z', 'p-9'),
              (4, 'Ëngjëll', 'Çela', 'J4', '2002-01-01', 'male', '', 'Berat', NULL, 'p-4')`,
    );
    const before = await dumpDatabase(db);
    const backup = await store.backupExport.exportAllData();
    expect(backup.data.patients?.map((p) => [p.id, p.first_name, p.deleted_at])).toEqual([
      [4, 'Ëngjëll', null],
      [9, 'Zana', '2024-02-01T10:00:00.000Z'],
    ]);
    expect(backup.data.patients?.[0]).toEqual((await db.select('SELECT * FROM patients WHERE id = 4'))[0]);
    expect(await dumpDatabase(db)).toBe(before);
  });

  it('writes the text indented by two spaces, letters unescaped, whole numbers plain, without a final line break', () => {
    const text = backupText(emptyBackup());
    expect(text.split('\n').filter((line) => line.startsWith('    "'))).toEqual(
      BACKUP_TABLES.map((table, i) => `    "${table}": []${i < BACKUP_TABLES.length - 1 ? ',' : ''}`),
    );
    expect(text.startsWith('{\n  "version": "5.0",\n  "appVersion": "1.13.0",')).toBe(true);
    expect(text.endsWith('\n  }\n}')).toBe(true);

    const withRow = emptyBackup();
    withRow.data.patients = [{ id: 3, city: 'Korçë "qendër"', price: 12.5, weight: 20 }];
    expect(backupText(withRow)).toContain(
      '"patients": [\n      {\n        "id": 3,\n        "city": "Korçë \\"qendër\\"",\n        "price": 12.5,\n        "weight": 20\n      }\n    ]',
    );
  });
});

describe('exporting while other windows write', () => {
  it('holds a visit and its service both or neither, and leaves writes of the exporting window out of its read', async () => {
    const other = await openStore(host.current, { label: 'main' });
    const patientId = await other.patients.addPatient(patientInput());
    const pairs: Array<{ visit: number; service: number }> = [];
    const writeVisitWithService = async () => {
      const visit = await other.visits.createSession({ patientId });
      const service = await other.visitServices.addSessionService({ sessionId: visit, name: 'Kontroll', price: 20 });
      pairs.push({ visit, service });
    };

    let exporting = false;
    let ownWrite: Promise<unknown> | null = null;
    const raw = await openRawDatabase(host.current, 'reader');
    const store = await openBackupStore(host.current, {
      label: 'settings',
      // Another window writes a visit with its service between any two statements of the export.
      betweenRequests: async () => {
        if (!exporting) return;
        await writeVisitWithService();
        if (pairs.length === 5 && !ownWrite) {
          ownWrite = store.settings
            .setSetting('clinic_name', 'Klinika Drita')
            .then(() => raw.select('SELECT value FROM settings WHERE key = $1', ['clinic_name']));
        }
      },
    });
    await store.db.initDatabase();
    exporting = true;
    const backup = await store.backupExport.exportAllData();
    exporting = false;

    const visits = new Set(backup.data.sessions?.map((row) => row.id));
    const services = new Set(backup.data.session_services?.map((row) => row.id));
    const held = pairs.map(({ visit, service }) => [visits.has(visit), services.has(service)]);
    expect(held.every(([visit, service]) => visit === service)).toBe(true);
    // The writes came both before the snapshot and after it.
    expect(held.some(([visit]) => visit)).toBe(true);
    expect(held.some(([visit]) => !visit)).toBe(true);
    // Once answered, the window's own write is seen by every other connection.
    expect(await ownWrite).toEqual([{ value: 'Klinika Drita' }]);
  });
});

describe('exporting a table larger than a page', () => {
  it('reads it in pages inside one snapshot: rows another window adds between the pages are not in it', async () => {
    const other = await openRawDatabase(host.current, 'main');
    let added = 0;
    let exporting = false;
    const store = await openBackupStore(host.current, {
      label: 'settings',
      betweenRequests: async () => {
        if (!exporting) return;
        added += 1;
        await other.execute('INSERT INTO text_suggestions (field_key, term, weight) VALUES ($1, $2, 1)', ['late', `late ${added}`]);
      },
    });
    await store.db.initDatabase();
    await addLongSuggestions(other, 2 * store.backupExport.FIRST_PAGE_ROWS + 7, 10);
    const before = (await other.select<{ n: number }>('SELECT COUNT(*) AS n FROM text_suggestions'))[0].n;
    exporting = true;
    const backup = await store.backupExport.exportAllData();
    exporting = false;
    const pages = store.queries.filter((query) => /FROM text_suggestions (WHERE id > \$1 )?ORDER BY id ASC LIMIT/.test(query));
    expect(pages.length).toBeGreaterThanOrEqual(2);
    expect(added).toBeGreaterThan(2);
    const ids = backup.data.text_suggestions!.map((row) => row.id as number);
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
    expect(new Set(ids).size).toBe(ids.length);
    // Rows added before the snapshot's first read are in it, none added after: the late rows in
    // the file are the first few, and most were added while its pages were read.
    const late = backup.data.text_suggestions!.filter((row) => row.field_key === 'late').map((row) => row.term);
    expect(late).toEqual(Array.from({ length: late.length }, (_, i) => `late ${i + 1}`));
    expect(ids).toHaveLength(before + late.length);
    expect(added).toBeGreaterThan(late.length + 2);
  });
});

describe('saving the file', () => {
  it('hands the text to the host a piece at a time, named after the UTC date when the rows were read', async () => {
    // The clock moves on with every statement: the name and the exported instant are those of
    // the end, when every row was read, and the head written first is written again.
    let clock = Date.parse('2024-05-01T23:59:59.000Z');
    let opened: BackupStore | null = null;
    const store = await openBackupStore(host.current, { betweenRequests: async () => opened?.setNow((clock += 100)) });
    const raw = await openRawDatabase(host.current);
    await store.db.initDatabase();
    // About 2.5 MB of rows: more than a piece of text, and several pages of one table.
    await addLongSuggestions(raw, 2 * store.backupExport.FIRST_PAGE_ROWS + 500, 500);
    opened = store;
    store.setNow(clock);

    expect(await store.backupExport.saveBackupFile()).toBe(true);

    const [file, ...more] = store.downloads.files;
    expect(more).toEqual([]);
    expect(file.begunAs).toBe('sanvelora-backup-2024-05-01.json');
    expect(file.endedAs).toBe('sanvelora-backup-2024-05-02.json');
    expect(file.aborted).toBe(false);
    const saved = JSON.parse(file.text) as BackupFile;
    expect(file.text).toBe(backupText(saved));
    expect(saved.exportedAt.startsWith('2024-05-02T00:')).toBe(true);
    expect(file.pieces.length).toBeGreaterThan(2);
    expect(Math.max(...file.pieces.map((piece) => piece.length))).toBeLessThan(2 * store.backupExport.SAVED_PIECE_CHARS);
    expect(file.mostInFlight).toBe(1);
    const { exportedAt: _, ...rest } = await store.backupExport.exportAllData();
    expect({ ...saved, exportedAt: undefined }).toEqual({ ...rest, exportedAt: undefined });
  });

  it('saves the very text of the whole document for a practice in every table', async () => {
    const store = await openBackupStore(host.current, { now: '2024-05-01T23:30:00.000Z' });
    await buildPractice(store, 'A');
    await store.db.execute(
      `UPDATE patients SET medical_history = $1, allergies = $2 WHERE id = (SELECT MIN(id) FROM patients)`,
      ['rreshti 1\nrreshti 2\t"thonjëza" \\ 😀', '{"jo": ["json", 1.5]}'],
    );
    await store.backupExport.saveBackupFile();
    expect(store.downloads.files[0].text).toBe(backupText(await store.backupExport.exportAllData()));
  });

  it('stops reading when the host takes no more (a full disk), and ends the download, which says why', async () => {
    const store = await openBackupStore(host.current);
    const raw = await openRawDatabase(host.current);
    await store.db.initDatabase();
    await addLongSuggestions(raw, 3 * store.backupExport.FIRST_PAGE_ROWS, 500);
    store.downloads.roomFor = 100_000;
    const pagesBefore = store.queries.length;
    expect(await store.backupExport.saveBackupFile()).toBe(true);
    const [file] = store.downloads.files;
    expect(file.endedAs).toBe('sanvelora-backup-2024-05-01.json');
    expect(file.aborted).toBe(false);
    // Nothing after the refused table was asked for.
    const asked = store.queries.slice(pagesBefore);
    expect(asked.some((query) => query.includes('FROM text_suggestions'))).toBe(true);
    const later = BACKUP_TABLES.slice(BACKUP_TABLES.indexOf('text_suggestions') + 1);
    expect(asked.filter((query) => later.some((table) => query.includes(`FROM ${table} `)))).toEqual([]);
    expect(file.text.length).toBeLessThanOrEqual(100_000);
  });

  it('gives the download up, leaving nothing, when the export fails', async () => {
    const store = await openBackupStore(host.current, {
      failQuery: { pattern: /FROM patient_guardians ORDER BY id/, error: 'disk I/O error' },
    });
    await expect(store.backupExport.saveBackupFile()).rejects.toBe('disk I/O error');
    expect(store.downloads.files.map(({ aborted, endedAs }) => ({ aborted, endedAs }))).toEqual([{ aborted: true, endedAs: null }]);
  });

  it('hands content to the webview as a download through a link clicked while attached, released after a while', () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    const view = document.defaultView!;
    vi.spyOn(view.URL, 'createObjectURL').mockImplementation(() => 'blob:test/1');
    const revoke = vi.spyOn(view.URL, 'revokeObjectURL').mockImplementation(() => undefined);
    const clicks: Array<{ href: string; download: string; attached: boolean }> = [];
    const take = (event: Event) => {
      const link = event.target as HTMLAnchorElement;
      clicks.push({ href: link.getAttribute('href') ?? '', download: link.download, attached: link.isConnected });
      event.preventDefault();
    };
    document.addEventListener('click', take);
    downloadBlob(document, new Blob(['{}']), 'history.pdf');
    document.removeEventListener('click', take);
    expect(clicks).toEqual([{ href: 'blob:test/1', download: 'history.pdf', attached: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(DOWNLOAD_RELEASE_DELAY_MS);
    expect(revoke).toHaveBeenCalledWith('blob:test/1');
  });

  it('releases the content of a download handed to the webview even when the click throws', () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    const view = document.defaultView!;
    vi.spyOn(view.URL, 'createObjectURL').mockImplementation(() => 'blob:test/1');
    const revoke = vi.spyOn(view.URL, 'revokeObjectURL').mockImplementation(() => undefined);
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {
      throw new Error('blocked');
    });
    expect(() => downloadBlob(document, new Blob(['{}']), 'x.json')).toThrow('blocked');
    expect(document.querySelectorAll('a')).toHaveLength(0);
    vi.advanceTimersByTime(DOWNLOAD_RELEASE_DELAY_MS);
    expect(revoke).toHaveBeenCalledTimes(1);
  });
});
