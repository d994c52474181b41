// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { backupFileName, type CheckedBackupFile, type ImportCancelToken, type ImportProgress } from '../data';
import { checkTextInPlace } from '../data/fixtures/backup/fileCheckInPlace';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { DataSection } from './DataSection';
import { initialSettingsState, type SettingsScreenState, type SettingsStateChange } from './settingsState';

const fake = vi.hoisted(() => ({
  file: null as string | null,
  settings: {} as Record<string, string>,
  settingsReads: 0,
  settingsFail: false,
  importRun: null as null | ((token: ImportCancelToken, report: (progress: ImportProgress) => void) => Promise<{ cancelled: boolean }>),
  reset: async () => undefined as void,
  rebuild: async () => undefined as void,
  messageClosed: Promise.resolve(),
  events: [] as string[],
  // What the export does (true: it handed the download over), and what the host tells the page
  // afterwards about the downloads that ended.
  exportRun: async () => true as boolean,
  downloadEnds: [] as unknown[],
  emit: (_event: string, _payload: unknown) => undefined as void,
  // The check of the chosen file starts once this settles.
  checkStarts: Promise.resolve() as Promise<unknown>,
  checkProgress: null as null | ((read: number, total: number) => void),
}));
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  saveBackupFile: async () => {
    fake.events.push('export');
    const handedOver = await fake.exportRun();
    setTimeout(() => {
      for (const payload of fake.downloadEnds) fake.emit('download-ended', payload);
    }, 0);
    return handedOver;
  },
  checkBackupFile: (_file: unknown, onProgress: (read: number, total: number) => void) => {
    fake.events.push('check');
    fake.checkProgress = onProgress;
    const reading = checkTextInPlace(fake.file!, onProgress, { startsAfter: fake.checkStarts, onRelease: () => fake.events.push('released') });
    return {
      result: reading.result,
      cancel: () => {
        fake.events.push('check cancelled');
        reading.cancel();
      },
    };
  },
  importBackupFile: (_: CheckedBackupFile, token: ImportCancelToken, report: (progress: ImportProgress) => void) => fake.importRun!(token, report),
  getAllSettings: async () => {
    fake.settingsReads += 1;
    if (fake.settingsFail) throw new Error('database is locked');
    return fake.settings;
  },
  rebuildProjections: () => fake.rebuild(),
  resetDatabase: () => fake.reset(),
}));
vi.mock('./picking/openFileDialog', () => ({
  chooseFile: async () => fake.file && { path: '/home/ana/backup.json', token: 'a'.repeat(32), size: new TextEncoder().encode(fake.file).length },
}));

let alerts: string[];
let record: SettingsScreenState;
const reload = vi.fn();

beforeEach(async () => {
  await i18n.changeLanguage('en');
  Object.assign(fake, { file: null, settings: {}, settingsReads: 0, settingsFail: false, importRun: null, events: [], downloadEnds: [] });
  fake.checkStarts = Promise.resolve();
  fake.exportRun = async () => true;
  fake.reset = async () => undefined;
  fake.rebuild = async () => undefined;
  fake.messageClosed = Promise.resolve();
  alerts = [];
  window.alert = (message?: unknown) => void alerts.push(String(message));
  const listeners = new Map<number, { event: string; handler: (payload: unknown) => void }>();
  let nextListener = 1;
  fake.emit = (event, payload) => {
    for (const listener of [...listeners.values()]) if (listener.event === event) listener.handler(payload);
  };
  globalThis.__host = {
    invoke: async (name: string, args?: unknown) => {
      if (name === 'core.event.listen' || name === 'core.event.unlisten') return null;
      fake.events.push(`${name}: ${(args as { message: string }).message}`);
      await fake.messageClosed;
      fake.events.push('message closed');
      return true;
    },
    addListener: (event, handler) => {
      listeners.set(nextListener, { event, handler });
      return nextListener++;
    },
    removeListener: (id) => void listeners.delete(id),
  };
  reload.mockReset().mockImplementation(() => fake.events.push('reload'));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  globalThis.__host = undefined;
});

function Harness() {
  const [state, setRecord] = useState(initialSettingsState);
  record = state;
  const setState = (change: SettingsStateChange) => setRecord((current) => ({ ...current, ...(typeof change === 'function' ? change(current) : change) }));
  return <DataSection state={state} setState={setState} />;
}

const backup = (fields: Record<string, unknown> = {}) =>
  JSON.stringify({ app: 'sanvelora-v2', version: '5.0', exportedAt: '2024-05-01T10:00:00.000Z', data: { patients: [{ id: 1 }, { id: 2 }], sessions: [{ id: 1 }] }, ...fields });
const click = (id: string) => fireEvent.click(screen.getByTestId(id));
/** The texts shown in the host's message box, whose answer comes once it is closed. */
const boxes = () => fake.events.filter((event) => event.startsWith('dialog.message: ')).map((event) => event.slice('dialog.message: '.length));
const text = (id: string) => screen.getByTestId(id).textContent;

async function chooseFile(file: string) {
  fake.file = file;
  click('data-import');
  await waitFor(() => expect(screen.queryByTestId('data-import-dialog')).not.toBeNull());
}

/** An import that reports what it is given and then waits until the test lets it end. */
function heldImport() {
  let finish!: (result: { cancelled: boolean }) => void;
  const seen: { token?: ImportCancelToken; report?: (progress: ImportProgress) => void } = {};
  fake.importRun = (token, report) => {
    Object.assign(seen, { token, report });
    return new Promise((resolve) => (finish = resolve));
  };
  return { seen, finish: (cancelled: boolean) => act(async () => finish({ cancelled })) };
}

const progress = (patients: number, totalPatients: number, sessions: number, totalSessions: number): ImportProgress => ({
  patients,
  totalPatients,
  sessions,
  totalSessions,
  activities: 0,
  totalActivities: 0,
});

describe('the data section', () => {
  const backupName = () => backupFileName(Date.now());
  const saved = (file: string, folder: string, suggestedName = backupName()) => ({ suggestedName, saved: true, file, folder, error: null });
  const notSaved = (folder: string, reason: string, error: string) => ({ suggestedName: backupName(), saved: false, file: backupName(), folder, reason, error });

  it.each<[string, () => Promise<boolean>, () => unknown[], string[]]>([
    [
      'names the saved file and its folder',
      async () => true,
      () => [saved('history-Ana Hoxha.pdf', '/home/ana/Downloads', 'history-Ana Hoxha.pdf'), saved(`${backupName().slice(0, -5)} (1).json`, '/home/ana/Downloads')],
      [`Backup file saved as ${backupName().slice(0, -5)} (1).json in /home/ana/Downloads.`],
    ],
    [
      'says that the download folder has no room for it',
      async () => true,
      () => [notSaved('/mnt/full', 'no-space', 'not enough free space: 65536 bytes free, 3000000 needed')],
      ['The backup file was not saved: there is not enough free space for it in the download folder /mnt/full. Free some space on that disk, then export again.'],
    ],
    [
      'says that the download folder cannot be written to',
      async () => true,
      () => [notSaved('/mnt/ro', 'not-writable', 'the folder cannot be written to: Read-only file system')],
      ['The backup file was not saved: the download folder /mnt/ro cannot be written to. Allow writing there or choose another download folder, then export again.'],
    ],
    [
      'gives any other reason as the host wrote it',
      async () => true,
      () => [notSaved('/home/ana/Downloads', 'other', 'Load request cancelled')],
      ['The backup file was not saved in /home/ana/Downloads: Load request cancelled. Please export again.'],
    ],
    ['reports an export that could not be read', async () => Promise.reject(new Error('database disk image is malformed')), () => [], ['Export failed. Please try again.']],
    ['shows nothing when no download was started', async () => false, () => [], []],
  ])('an export %s, then enables the button again', async (_, exportRun, ends, messages) => {
    fake.exportRun = exportRun;
    fake.downloadEnds = ends();
    renderInTheme(<Harness />);
    click('data-export');
    await waitFor(() => expect(fake.events[0]).toBe('export'));
    await waitFor(() => expect(record.exporting).toBe(false));
    // An outcome waits in the host's box; a failure to export is a failed write's alert.
    expect([...boxes(), ...alerts]).toEqual(messages);
    await waitFor(() => expect((screen.getByTestId('data-export') as HTMLButtonElement).disabled).toBe(false));
  });

  it('keeps Export busy until the download has ended', async () => {
    renderInTheme(<Harness />);
    click('data-export');
    await waitFor(() => expect(fake.events).toEqual(['export']));
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(boxes()).toEqual([]);
    expect((screen.getByTestId('data-export') as HTMLButtonElement).disabled).toBe(true);
    act(() => fake.emit('download-ended', saved(backupName(), '/home/ana/Downloads')));
    await waitFor(() => expect(boxes()).toEqual([`Backup file saved as ${backupName()} in /home/ana/Downloads.`]));
    await waitFor(() => expect((screen.getByTestId('data-export') as HTMLButtonElement).disabled).toBe(false));
  });

  it('keeps Export busy until its message is closed, and exports nothing more for clicks meanwhile', async () => {
    let close!: () => void;
    fake.messageClosed = new Promise((resolve) => (close = resolve));
    fake.downloadEnds = [saved(backupName(), '/home/ana/Downloads')];
    renderInTheme(<Harness />);
    const exportButton = screen.getByTestId('data-export') as HTMLButtonElement;
    // Two clicks before the button is drawn busy, and one while the message is shown.
    act(() => {
      exportButton.click();
      exportButton.click();
    });
    await waitFor(() => expect(boxes()).toHaveLength(1));
    act(() => exportButton.click());
    expect([exportButton.disabled, exportButton.textContent]).toEqual([true, 'Exporting…']);
    await act(async () => close());
    await waitFor(() => expect(exportButton.disabled).toBe(false));
    expect(fake.events.filter((event) => event === 'export')).toHaveLength(1);
  });

  it.each([
    ['not JSON', '{', 'Could not parse backup file.'],
    ['a foreign app', backup({ app: 'other' }), 'Invalid backup file.'],
    ['version 2.0', backup({ version: '2.0' }), 'Invalid backup file.'],
    ['version 6.0', backup({ version: '6.0' }), 'This backup was created by a newer version of the app. Please update the app before importing it.'],
  ])('refuses a file that is %s with its message and opens nothing', async (_, file, message) => {
    renderInTheme(<Harness />);
    fake.file = file;
    click('data-import');
    await waitFor(() => expect(alerts).toEqual([message]));
    expect(screen.queryByTestId('data-import-dialog')).toBeNull();
    expect(record.pendingBackup).toBeNull();
  });

  it('shows the reading of the chosen file in the import block within a moment, with Import busy from the start, and Cancel stops it and opens nothing', async () => {
    let start!: () => void;
    fake.checkStarts = new Promise<void>((resolve) => (start = resolve));
    renderInTheme(<Harness />);
    fake.file = backup();
    click('data-import');
    await waitFor(() => expect(fake.events).toEqual(['check']));
    expect((screen.getByTestId('data-import') as HTMLButtonElement).disabled).toBe(true);
    await waitFor(() => expect(screen.queryByTestId('data-check-progress')).not.toBeNull());
    act(() => fake.checkProgress!(52_400_000, 313_000_000));
    expect(text('progress-row-counts')).toBe('52.4 / 313 (17%)');
    click('data-check-cancel');
    await waitFor(() => expect(screen.queryByTestId('data-check-progress')).toBeNull());
    start();
    await waitFor(() => expect((screen.getByTestId('data-import') as HTMLButtonElement).disabled).toBe(false));
    expect(fake.events).toEqual(['check', 'check cancelled']);
    expect([alerts, record.importDialogOpen, record.pendingBackup]).toEqual([[], false, null]);
  });

  it('lets the checked file go when the confirmation is dismissed, and after an import', async () => {
    renderInTheme(<Harness />);
    await chooseFile(backup());
    expect(screen.queryByTestId('data-check-progress')).toBeNull();
    click('data-import-cancel');
    await waitFor(() => expect(fake.events).toEqual(['check', 'released']));
    await waitFor(() => expect(screen.queryByTestId('data-import-dialog')).toBeNull());
    await chooseFile(backup());
    await waitFor(() => expect(record.pendingBackup).not.toBeNull());
    fake.importRun = async () => ({ cancelled: true });
    click('data-import-confirm');
    await waitFor(() => expect(alerts).toHaveLength(1));
    expect(fake.events).toEqual(['check', 'released', 'check', 'released']);
  });

  it('shows the date as "—" without an export time, the counts after the upgrade and the version before it', async () => {
    renderInTheme(<Harness />);
    await chooseFile(backup({ version: '3.0', exportedAt: undefined, data: { patients: [{ id: 1, parent_name: 'Drita' }] } }));
    expect(text('data-import-body')).toContain('dated — will');
    expect(text('data-import-count')).toBe('Backup contains: 1 patients, 0 sessions.');
    expect(text('data-import-version')).toBe('Format version: 3.0');
  });

  it('drops the file when the confirmation is closed with Escape, and Import asks for a file again', async () => {
    renderInTheme(<Harness />);
    await chooseFile(backup());
    fireEvent.keyDown(screen.getByTestId('data-import-dialog'), { key: 'Escape' });
    await waitFor(() => expect(record.importDialogOpen).toBe(false));
    expect(record.pendingBackup).toBeNull();
    fake.file = null;
    click('data-import');
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(record.importDialogOpen).toBe(false);
  });

  it('shows the rows rising, Sessions only once there are any, and a cancel ends saying nothing was added', async () => {
    renderInTheme(<Harness />);
    await chooseFile(backup());
    const run = heldImport();
    record.cancelToken.cancelled = true; // left over from an earlier import
    click('data-import-confirm');
    await waitFor(() => expect(run.seen.token).toBe(record.cancelToken));
    expect(run.seen.token!.cancelled).toBe(false);
    await waitFor(() => expect(screen.queryByTestId('data-import-dialog')).toBeNull());
    expect(screen.getByTestId('data-import-progress')).not.toBeNull();
    expect(screen.queryAllByTestId('progress-row')).toHaveLength(0);

    act(() => run.seen.report!(progress(50, 120, 0, 0)));
    expect(screen.getAllByTestId('progress-row-counts').map((row) => row.textContent)).toEqual(['50 / 120 (42%)']);
    // Drawn at most a few times a second: the latest report within a quarter of a second.
    act(() => run.seen.report!(progress(100, 120, 0, 0)));
    act(() => run.seen.report!(progress(120, 120, 50, 300)));
    await waitFor(() =>
      expect(screen.getAllByTestId('progress-row-counts').map((row) => row.textContent)).toEqual(['120 / 120 (100%)', '50 / 300 (17%)']),
    );

    fireEvent.keyDown(screen.getByTestId('data-import-progress'), { key: 'Escape' });
    click('data-import-stop');
    expect(run.seen.token!.cancelled).toBe(true);
    expect(screen.getByTestId('data-import-progress')).not.toBeNull();

    await run.finish(true);
    await waitFor(() => expect(screen.queryByTestId('data-import-progress')).toBeNull());
    expect(alerts).toEqual(['Import stopped. Nothing from the backup was added: the data is as it was before the import.']);
    expect(fake.settingsReads).toBe(0);
    expect(record.pendingBackup).toBeNull();
  });

  it('after a completed import reads the settings once, applies the stored language, then reports', async () => {
    fake.settings = { clinic_name: 'Klinika Ana', clinic_open_time: '', clinic_logo_size: '0', language: 'sq', pdf_layout: 'centered' };
    renderInTheme(<Harness />);
    await chooseFile(backup());
    const run = heldImport();
    click('data-import-confirm');
    await waitFor(() => expect(run.seen.token).toBeDefined());
    await run.finish(false);
    await waitFor(() => expect(alerts).toEqual(['Importimi u krye me sukses.']));
    expect(fake.settingsReads).toBe(1);
    expect(i18n.language).toBe('sq');
    await waitFor(() => expect(record).toMatchObject({ clinicName: 'Klinika Ana', doctorName: '', openTime: '07:00', logoSize: 96, language: 'sq', pdfLayout: 'top', importing: false }));
  });

  it('reports a completed import as complete when only reading the settings again fails, and starts the window again', async () => {
    const { confirmImport } = await import('./dataActions');
    fake.settingsFail = true;
    fake.importRun = async () => ({ cancelled: false });
    const checked = await checkTextInPlace(backup()).result;
    if (!checked.ok) throw new Error('the file was refused');
    const state: SettingsScreenState = { ...initialSettingsState(), pendingBackup: checked.file };
    const changes: SettingsStateChange[] = [];
    await confirmImport(state, (change) => void changes.push(change), reload);
    expect(alerts).toEqual(['Import complete.']);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(changes.at(-1)).toEqual({ importing: false });
  });

  it('reports a failed import as one that changed nothing, and closes the progress', async () => {
    renderInTheme(<Harness />);
    await chooseFile(backup());
    fake.importRun = async () => {
      throw new Error('Invalid backup file: a row of "patients" is not an object');
    };
    click('data-import-confirm');
    await waitFor(() => expect(alerts).toEqual(['Import failed. Nothing from the backup was added: the data is as it was before the import.']));
    // The progress closes in a render after the message, so it is waited for.
    await waitFor(() => expect(screen.queryByTestId('data-import-progress')).toBeNull());
    expect(record.pendingBackup).toBeNull();
  });

  it.each([
    ['succeeds', async () => undefined, 'Rebuild complete.'],
    ['fails', async () => Promise.reject(new Error('disk I/O error')), 'Rebuild failed. Please try again.'],
  ])('reports a rebuild that %s', async (_, rebuild, message) => {
    fake.rebuild = rebuild;
    renderInTheme(<Harness />);
    click('data-rebuild');
    await waitFor(() => expect(alerts).toEqual([message]));
    await waitFor(() => expect(record.rebuilding).toBe(false));
  });
});

describe('the factory reset', () => {
  it('reloads only once the message is closed, with the button busy until then', async () => {
    const { confirmFactoryReset } = await import('./dataActions');
    let close!: () => void;
    fake.messageClosed = new Promise((resolve) => (close = resolve));
    renderInTheme(<Harness />);
    click('data-reset');
    await waitFor(() => expect(screen.queryByTestId('data-reset-dialog')).not.toBeNull());
    // The dialog's own button reloads the real window; the operation is driven with a stand-in.
    const setState = (change: SettingsStateChange) => act(() => void Object.assign(record, typeof change === 'function' ? change(record) : change));
    const done = confirmFactoryReset(setState, reload);
    await waitFor(() => expect(fake.events).toEqual(['dialog.message: Database reset successfully. The app will now reload.']));
    expect(reload).not.toHaveBeenCalled();
    expect(record.resetting).toBe(true);
    close();
    await done;
    expect(fake.events.slice(1)).toEqual(['message closed', 'reload']);
    expect(record.resetting).toBe(true);
  });

  it('reports a failed reset and enables the button again', async () => {
    fake.reset = async () => Promise.reject(new Error('database is locked'));
    renderInTheme(<Harness />);
    click('data-reset');
    await waitFor(() => expect(screen.queryByTestId('data-reset-confirm')).not.toBeNull());
    click('data-reset-confirm');
    await waitFor(() => expect(alerts).toEqual(['Reset failed.']));
    await waitFor(() => expect((screen.getByTestId('data-reset') as HTMLButtonElement).disabled).toBe(false));
    expect(record.resetting).toBe(false);
  });
});
