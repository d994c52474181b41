import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { SettingsScreenState } from './settingsState';

const store = vi.hoisted(() => {
  const store = {
    settings: new Map<string, string>(),
    account: null as unknown,
    failing: '',
    reads: [] as string[],
    inFlight: new Set<string>(),
    overlaps: [] as string[],
    async getSetting(key: string) {
      store.reads.push(key);
      if (store.inFlight.size > 0) store.overlaps.push(`${key} during ${[...store.inFlight].join('+')}`);
      store.inFlight.add(key);
      await new Promise((resolve) => setTimeout(resolve, 0));
      store.inFlight.delete(key);
      if (key === store.failing) throw new Error('database is locked');
      return store.settings.get(key) ?? null;
    },
  };
  return store;
});
vi.mock('../data', () => ({ getSetting: store.getSetting }));
// The Google account status is a host command; the credential entry's reader fails by name.
vi.mock('../host', () => ({
  invoke: async (name: string) => {
    store.reads.push(name);
    if (name === store.failing) throw new Error('missing field `scope`');
    return store.account;
  },
}));

// Each test gets its own translation instance and module cache, as each window has.
async function load(settings: Record<string, string>) {
  vi.resetModules();
  const { initialSettingsState } = await import('./settingsState');
  const { loadSettingsScreenState } = await import('./loadSettings');
  const { i18n } = await import('../i18n');
  store.settings = new Map(Object.entries(settings));
  let state: SettingsScreenState = initialSettingsState();
  // Each part with the last read made before it was reported.
  const parts: Array<[string, string | undefined]> = [];
  const finished = loadSettingsScreenState(
    (change) => {
      state = { ...state, ...change };
    },
    (part) => parts.push([part, store.reads.at(-1)]),
  ).then(
    () => 'done',
    (error: Error) => error.message,
  );
  return { outcome: await finished, state, parts, language: i18n.language, initial: initialSettingsState() };
}

beforeEach(() => {
  store.failing = '';
  store.account = null;
  store.reads = [];
  store.inFlight = new Set();
  store.overlaps = [];
});

describe('loadSettingsScreenState', () => {
  it('reads every step strictly after the one before, the location rows together, and fills nothing stored with the initial values', async () => {
    const { outcome, state, initial } = await load({});
    expect(outcome).toBe('done');
    expect(store.reads).toEqual([
      'clinic_name',
      'doctor_name',
      'doctor_title',
      'address',
      'city',
      'phone',
      'email',
      'clinic_open_time',
      'clinic_close_time',
      'clinic_logo',
      'doctor_signature',
      'clinic_logo_size',
      'language',
      'pdf_layout',
      'pdf_show_barcode',
      'clinic_location_lat',
      'clinic_location_lng',
      'clinic_location_formatted_address',
      'module_pediatrics',
      'google_account_status',
      'google_calendar_sync_enabled',
      'google_drive_backup_enabled',
      'google_drive_backup_frequency_days',
      'google_last_drive_backup_at',
    ]);
    expect(store.overlaps).toEqual(['clinic_location_lng during clinic_location_lat', 'clinic_location_formatted_address during clinic_location_lat+clinic_location_lng']);
    expect(state).toEqual({ ...initial, moduleFlags: { pediatrics: false } });
    expect(state).toMatchObject({ openTime: '07:00', closeTime: '20:00', logoSize: 96, language: 'sq', pdfLayout: 'top', showBarcode: false });
  });

  it.each<[string, Record<string, string>, Partial<SettingsScreenState>]>([
    ['texts as stored, blanks included', { clinic_name: ' Klinika ', email: 'no-at-sign' }, { clinicName: ' Klinika ', email: 'no-at-sign' }],
    ['empty hours as the defaults', { clinic_open_time: '', clinic_close_time: '' }, { openTime: '07:00', closeTime: '20:00' }],
    ['stored hours unchanged', { clinic_open_time: '08:30', clinic_close_time: '25:99' }, { openTime: '08:30', closeTime: '25:99' }],
    ['the images', { clinic_logo: 'data:image/png;base64,AA', doctor_signature: 'data:image/png;base64,BB' }, { logo: 'data:image/png;base64,AA', signature: 'data:image/png;base64,BB' }],
    ['a logo size of 0 as 96', { clinic_logo_size: '0' }, { logoSize: 96 }],
    ['an empty logo size as 96', { clinic_logo_size: '' }, { logoSize: 96 }],
    ['a logo size that is no number as 96', { clinic_logo_size: 'wide' }, { logoSize: 96 }],
    ['a logo size of 120', { clinic_logo_size: '120' }, { logoSize: 120 }],
    ['a layout differing in case as top', { pdf_layout: 'Centered' }, { pdfLayout: 'top' }],
    ['the centered layout', { pdf_layout: 'centered' }, { pdfLayout: 'centered' }],
    ['a barcode of 1 as off', { pdf_show_barcode: '1' }, { showBarcode: false }],
    ['a barcode of TRUE as off', { pdf_show_barcode: 'TRUE' }, { showBarcode: false }],
    ['the barcode on', { pdf_show_barcode: 'true' }, { showBarcode: true }],
    ['the pediatrics module on', { module_pediatrics: 'true' }, { moduleFlags: { pediatrics: true } }],
    ['the pediatrics module written otherwise as off', { module_pediatrics: 'yes' }, { moduleFlags: { pediatrics: false } }],
    [
      'a stored clinic location as confirmed',
      { clinic_location_lat: '42.6629', clinic_location_lng: '21.1655', clinic_location_formatted_address: 'Rr. 1, Tirana' },
      { clinicLocation: { formattedAddress: 'Rr. 1, Tirana', lat: 42.6629, lng: 21.1655 }, locationStatus: 'confirmed' },
    ],
    [
      'the Google switches, frequency and last backup as stored',
      { google_calendar_sync_enabled: 'true', google_drive_backup_enabled: 'true', google_drive_backup_frequency_days: '7', google_last_drive_backup_at: '2026-03-05T09:30:00.000Z' },
      { calendarSync: true, driveBackup: true, backupFrequencyDays: 7, lastBackupAt: '2026-03-05T09:30:00.000Z' },
    ],
    ['a frequency of 3 days as 3 and a switch written otherwise as off', { google_drive_backup_frequency_days: '3', google_drive_backup_enabled: 'yes' }, { backupFrequencyDays: 3, driveBackup: false }],
    ['a frequency that is no number as one day', { google_drive_backup_frequency_days: 'weekly' }, { backupFrequencyDays: 1 }],
    ['a clinic location without its address as unverified', { clinic_location_lat: '42.6629', clinic_location_lng: '21.1655' }, { clinicLocation: null, locationStatus: 'unverified' }],
  ])('loads %s', async (_, settings, expected) => {
    const { state } = await load(settings);
    expect(state).toMatchObject(expected);
  });

  it('reports each part of the settings once its last read is in, and none from a failing read on', async () => {
    expect((await load({})).parts).toEqual([
      ['clinic', 'clinic_close_time'],
      ['branding', 'clinic_logo_size'],
      ['language', 'language'],
      ['pdf', 'pdf_show_barcode'],
      ['location', 'clinic_location_formatted_address'],
      ['modules', 'module_pediatrics'],
      ['google', 'google_last_drive_backup_at'],
    ]);
    store.failing = 'clinic_close_time';
    expect((await load({})).parts).toEqual([]);
    store.failing = 'google_account_status';
    expect((await load({})).parts.map(([part]) => part)).toEqual(['clinic', 'branding', 'language', 'pdf', 'location', 'modules']);
  });

  it('applies a stored English to the window', async () => {
    const { state, language } = await load({ language: 'en' });
    expect([state.language, language]).toEqual(['en', 'en']);
  });

  it('stops at a failing third read, leaving the fields after it as they started', async () => {
    store.failing = 'doctor_title';
    const { outcome, state, initial } = await load({ clinic_name: 'Klinika', doctor_name: 'Ana', doctor_title: 'Dr.', city: 'Tirana', pdf_show_barcode: 'true' });
    expect(outcome).toBe('database is locked');
    expect(store.reads).toEqual(['clinic_name', 'doctor_name', 'doctor_title']);
    expect(state).toEqual({ ...initial, clinicName: 'Klinika', doctorName: 'Ana' });
  });

  it('takes the connected account, then stops at an unreadable credential entry before the Google settings', async () => {
    const account = { email: 'dr@example.com', scopes: ['https://www.googleapis.com/auth/drive.file'] };
    store.account = account;
    expect((await load({ google_calendar_sync_enabled: 'true' })).state.account).toEqual(account);

    store.reads = [];
    store.failing = 'google_account_status';
    const { outcome, state, initial } = await load({ google_calendar_sync_enabled: 'true', clinic_name: 'Klinika' });
    expect(outcome).toBe('missing field `scope`');
    expect(store.reads.at(-1)).toBe('google_account_status');
    expect(state).toEqual({ ...initial, clinicName: 'Klinika', moduleFlags: { pediatrics: false } });
  });
});
