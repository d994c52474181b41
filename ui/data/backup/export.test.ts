// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

import { BACKUP_TABLES, type BackupFile } from './format';
import { backupText } from './export';
import { DOWNLOAD_RELEASE_DELAY_MS, downloadBlob } from './download';
import { buildPractice } from '../fixtures/backup/practice';
import { openBackupStore } from '../fixtures/backup/store';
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

/** Catches the download link's click on the page instead of navigating. */
function captureDownloads(page: Document) {
  const view = page.defaultView!;
  const blobs = new Map<string, Blob>();
  let next = 0;
  vi.spyOn(view.URL, 'createObjectURL').mockImplementation((blob) => {
    const url = `blob:test/${++next}`;
    blobs.set(url, blob as Blob);
    return url;
  });
  const revoke = vi.spyOn(view.URL, 'revokeObjectURL').mockImplementation(() => undefined);
  const clicks: Array<{ href: string; download: string; attached: boolean }> = [];
  page.addEventListener('click', (event) => {
    const link = event.target as HTMLAnchorElement;
    clicks.push({ href: link.getAttribute('href') ?? '', download: link.download, attached: link.isConnected });
    event.preventDefault();
  });
  return { blobs, revoke, clicks };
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

describe('saving the file', () => {
  it('hands the text to the webview as a download named after the UTC date', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    const store = await openBackupStore(host.current, { now: '2024-05-01T23:30:00.000Z' });
    const { blobs, revoke, clicks } = captureDownloads(document);

    expect(await store.backupExport.saveBackupFile(document)).toBe(true);

    expect(clicks).toEqual([{ href: 'blob:test/1', download: 'sanvelora-backup-2024-05-01.json', attached: true }]);
    expect(document.querySelectorAll('a')).toHaveLength(0);
    const blob = blobs.get('blob:test/1')!;
    expect(blob.type).toBe('application/json');
    const text = await blob.text();
    expect(JSON.parse(text)).toEqual(await store.backupExport.exportAllData());
    expect(text).toBe(backupText(JSON.parse(text)));
    // The content stays readable for the webview a while, then is released.
    expect(revoke).not.toHaveBeenCalled();
    vi.advanceTimersByTime(DOWNLOAD_RELEASE_DELAY_MS);
    expect(revoke).toHaveBeenCalledWith('blob:test/1');
  });

  it('saves the very text of the whole document for a practice in every table', async () => {
    const store = await openBackupStore(host.current, { now: '2024-05-01T23:30:00.000Z' });
    await buildPractice(store, 'A');
    await store.db.execute(
      `UPDATE patients SET medical_history = $1, allergies = $2 WHERE id = (SELECT MIN(id) FROM patients)`,
      ['rreshti 1\nrreshti 2\t"thonjëza" \\ 😀', '{"jo": ["json", 1.5]}'],
    );
    const { blobs } = captureDownloads(document);
    await store.backupExport.saveBackupFile(document);
    const saved = await blobs.get('blob:test/1')!.text();
    expect(saved).toBe(backupText(await store.backupExport.exportAllData()));
  });

  it('starts no download when the export fails', async () => {
    const store = await openBackupStore(host.current, {
      failQuery: { pattern: /FROM patient_guardians ORDER BY id/, error: 'disk I/O error' },
    });
    const { clicks } = captureDownloads(document);
    await expect(store.backupExport.saveBackupFile(document)).rejects.toBe('disk I/O error');
    expect(clicks).toEqual([]);
  });

  it('releases the content even when the click throws', () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    const { revoke } = captureDownloads(document);
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {
      throw new Error('blocked');
    });
    expect(() => downloadBlob(document, new Blob(['{}']), 'x.json')).toThrow('blocked');
    expect(document.querySelectorAll('a')).toHaveLength(0);
    vi.advanceTimersByTime(DOWNLOAD_RELEASE_DELAY_MS);
    expect(revoke).toHaveBeenCalledTimes(1);
  });
});
