import { beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../shell/testing/fakeHost';
import { geocodeAddress, getClinicLocation, getPlaceDetails, placesAutocomplete, reverseGeocode, saveClinicLocation } from './mapsClient';

// Each save is one entry of `saves`, its rows in order; a save with a failing key stores none of them.
const store = vi.hoisted(() => ({ settings: new Map<string, string>(), saves: [] as string[][], failing: '' }));
vi.mock('../data', () => ({
  getSetting: async (key: string) => store.settings.get(key) ?? null,
  setSettings: async (entries: Array<[string, string | null]>) => {
    if (entries.some(([key]) => key === store.failing)) throw new Error('disk full');
    store.saves.push(entries.map(([key, value]) => `${key}=${value}`));
    for (const [key, value] of entries) {
      if (value === null) store.settings.delete(key);
      else store.settings.set(key, value);
    }
  },
}));

beforeEach(() => {
  store.settings = new Map();
  store.saves = [];
  store.failing = '';
});

const NOT_CONFIGURED = "Google Maps isn't configured yet (missing Maps Platform API key).";
const PLACE = { formattedAddress: 'Rr. Durrësit 1, Tirana', lat: 41.3275, lng: 19.8187 };

describe('the Maps wrappers', () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>, unknown]>([
    ['geocodeAddress with no match', () => geocodeAddress(''), 'google_geocode_address', { address: '' }, null],
    ['placesAutocomplete', () => placesAutocomplete(' Rr '), 'google_places_autocomplete', { query: ' Rr ' }, [{ placeId: 'p1', description: 'Rr. 1' }]],
    ['getPlaceDetails', () => getPlaceDetails('p1'), 'google_place_details', { placeId: 'p1' }, PLACE],
    ['reverseGeocode', () => reverseGeocode(0, 42), 'google_reverse_geocode', { lat: 0, lng: 42 }, PLACE],
  ])('%s sends its arguments as they are and answers the reply', async (_, call, command, args, reply) => {
    const host = installFakeHost({ [command]: () => reply });
    await expect(call()).resolves.toEqual(reply);
    expect(host.calls).toEqual([{ name: command, args }]);
  });

  it('rejects with the host text unchanged', async () => {
    installFakeHost({
      google_geocode_address: () => {
        throw NOT_CONFIGURED;
      },
    });
    await expect(geocodeAddress('Tirana')).rejects.toBe(NOT_CONFIGURED);
  });
});

describe('the stored clinic location', () => {
  it('is written as one save of its three rows in the shortest number text, and reads back', async () => {
    await saveClinicLocation({ formattedAddress: 'Rr. 1', lat: 42.6629, lng: -0.5 });
    expect(store.saves).toEqual([['clinic_location_lat=42.6629', 'clinic_location_lng=-0.5', 'clinic_location_formatted_address=Rr. 1']]);
    await expect(getClinicLocation()).resolves.toEqual({ formattedAddress: 'Rr. 1', lat: 42.6629, lng: -0.5 });
  });

  it('stores none of the rows when a row fails, and rejects', async () => {
    store.failing = 'clinic_location_lng';
    await expect(saveClinicLocation(PLACE)).rejects.toThrow('disk full');
    expect(store.saves).toEqual([]);
    await expect(getClinicLocation()).resolves.toBeNull();
  });

  it.each<[string, Record<string, string>, unknown]>([
    ['nothing stored', {}, null],
    ['no latitude', { clinic_location_lng: '21.1', clinic_location_formatted_address: 'A' }, null],
    ['an empty longitude', { clinic_location_lat: '42.6', clinic_location_lng: '', clinic_location_formatted_address: 'A' }, null],
    ['an empty address', { clinic_location_lat: '42.6', clinic_location_lng: '21.1', clinic_location_formatted_address: '' }, null],
    ['a latitude of "0"', { clinic_location_lat: '0', clinic_location_lng: ' 21.1 ', clinic_location_formatted_address: 'A' }, { formattedAddress: 'A', lat: 0, lng: 21.1 }],
    ['a latitude that is no number', { clinic_location_lat: 'north', clinic_location_lng: '21.1', clinic_location_formatted_address: 'A' }, { formattedAddress: 'A', lat: NaN, lng: 21.1 }],
  ])('with %s reads as %j', async (_, settings, expected) => {
    store.settings = new Map(Object.entries(settings));
    await expect(getClinicLocation()).resolves.toEqual(expected);
  });
});
