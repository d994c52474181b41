import { beforeEach, describe, expect, it, vi } from 'vitest';
import { clinicHourBounds, getClinicHours } from './clinicHours';

const store = vi.hoisted(() => ({ settings: new Map<string, string>(), fails: false, held: null as string[] | null }));
vi.mock('../data', () => ({
  getSetting: async (key: string) => {
    // While `held` is a list, each read notes its key and waits a turn before answering.
    store.held?.push(key);
    await null;
    if (store.fails) throw 'database is locked';
    return store.settings.get(key) ?? null;
  },
}));

beforeEach(() => {
  store.settings = new Map();
  store.fails = false;
});

describe('clinicHourBounds', () => {
  it.each([
    ['07:00', '20:00', 7, 20],
    ['07:30', '19:45', 7, 20],
    ['08:30', '17:00', 8, 17],
    ['08:00', '17:15', 8, 18],
    ['', '18:00', 7, 18],
    ['08:15', '16:00', 8, 16],
    ['00:00', '23:59', 0, 24],
    ['9', '17', 9, 17],
    ['later', '18:00', 7, 18],
    ['10:00', '', 10, 20],
    ['', 'x', 7, 20],
    ['18:00', '09:00', 7, 20],
    ['12:00', '12:00', 7, 20],
    ['09:00', '09:00', 7, 20],
    ['21:00', '20:00', 7, 20],
    ['08:00', '00:00', 7, 20],
    ['21:00', 'closed', 7, 20],
  ])('opening %j and closing %j draw %i to %i', (open, close, start, end) => {
    expect(clinicHourBounds(open, close)).toEqual({ start, end });
  });
});

describe('getClinicHours', () => {
  it('reads the two settings', async () => {
    store.settings.set('clinic_open_time', '08:30');
    store.settings.set('clinic_close_time', '17:15');
    expect(await getClinicHours()).toEqual({ openTime: '08:30', closeTime: '17:15' });
  });

  it.each([
    ['missing', null],
    ['empty', ''],
  ])('gives the defaults for %s settings', async (_, stored) => {
    if (stored !== null) {
      store.settings.set('clinic_open_time', stored);
      store.settings.set('clinic_close_time', stored);
    }
    expect(await getClinicHours()).toEqual({ openTime: '07:00', closeTime: '20:00' });
  });

  it('issues both reads before either answers', async () => {
    store.held = [];
    const hours = getClinicHours();
    expect(store.held).toEqual(['clinic_open_time', 'clinic_close_time']);
    store.held = null;
    await hours;
  });

  it('rejects when the settings cannot be read', async () => {
    store.fails = true;
    await expect(getClinicHours()).rejects.toBe('database is locked');
  });
});
