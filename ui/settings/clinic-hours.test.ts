import { beforeEach, describe, expect, it, vi } from 'vitest';
import { clinicHourBounds, getClinicHours } from './clinic-hours';

const store = vi.hoisted(() => ({ settings: new Map<string, string>(), fails: false }));
vi.mock('../data', () => ({
  getSetting: async (key: string) => {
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
    ['08:15', '16:00', 8, 16],
    ['00:00', '23:59', 0, 24],
    ['9', '17', 9, 17],
    ['later', '18:00', 7, 18],
    ['10:00', '', 10, 20],
    ['', 'x', 7, 20],
    ['18:00', '09:00', 7, 20],
    ['12:00', '12:00', 7, 20],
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

  it('gives the defaults for missing or empty settings', async () => {
    store.settings.set('clinic_open_time', '');
    expect(await getClinicHours()).toEqual({ openTime: '07:00', closeTime: '20:00' });
  });

  it('rejects when the settings cannot be read', async () => {
    store.fails = true;
    await expect(getClinicHours()).rejects.toBe('database is locked');
  });
});
