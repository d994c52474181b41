// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useCallback, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import type { GeocodeResult, PlaceSuggestion } from '../online/mapsClient';
import { installFakeHost, type FakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import { confirmPickedLocation } from './clinicLocationActions';
import { ClinicSection } from './ClinicSection';
import { initialSettingsState, type SettingsScreenState, type SettingsStateChange } from './settingsState';
import { SettingsScreen } from './SettingsScreen';

// `writes` has each save asked, stored or refused, as the rows it writes together; a refused
// save stores none of them.
const store = vi.hoisted(() => ({ settings: new Map<string, string>(), writes: [] as string[][], reads: [] as string[], refuseWrites: false }));
vi.mock('../data', () => ({
  getSetting: async (key: string) => {
    store.reads.push(key);
    return store.settings.get(key) ?? null;
  },
  setSettings: async (entries: Array<[string, string | null]>) => {
    store.writes.push(entries.map(([key, value]) => `${key}=${value}`));
    if (store.refuseWrites) throw new Error('attempt to write a readonly database');
    for (const [key, value] of entries) {
      if (value === null) store.settings.delete(key);
      else store.settings.set(key, value);
    }
  },
}));

const NOT_CONFIGURED = "Google Maps isn't configured yet (missing Maps Platform API key).";
const FOUND: GeocodeResult = { formattedAddress: 'Rruga Durrësit 1, Tiranë, Shqipëri', lat: 41.3275, lng: 19.8187 };
const SUGGESTIONS: PlaceSuggestion[] = [
  { placeId: 'p1', description: 'Rruga Durrësit, Tiranë' },
  { placeId: 'p2', description: 'Rruga Durrësit, Durrës' },
];
const LOCATION_WRITES = ['clinic_location_lat=41.3275', 'clinic_location_lng=19.8187', 'clinic_location_formatted_address=Rruga Durrësit 1, Tiranë, Shqipëri'];
const fails = () => {
  throw NOT_CONFIGURED;
};

let host: FakeHost;
let alert: ReturnType<typeof vi.spyOn>;

beforeEach(async () => {
  await i18n.changeLanguage('en');
  store.settings = new Map([
    ['language', 'en'],
    ['clinic_name', 'Klinika Ana'],
    ['address', 'Rr. Durrësit'],
    ['city', 'Tirana'],
  ]);
  store.writes = [];
  store.reads = [];
  store.refuseWrites = false;
  host = installFakeHost({
    google_geocode_address: fails,
    google_places_autocomplete: fails,
    google_place_details: fails,
    google_reverse_geocode: fails,
  });
  alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const field = (name: string) => screen.getByTestId(`clinic-field-${name}`) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });
const shown = (id: string) => screen.queryByTestId(id) !== null;
const suggestionTexts = () => screen.queryAllByTestId('location-suggestion').map((button) => button.textContent);

async function openScreen() {
  renderInTheme(<SettingsScreen section="clinic" onSectionChange={() => undefined} />);
  await waitFor(() => expect(store.reads).toContain('clinic_location_formatted_address'));
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

describe('the clinic location block in the settings screen', () => {
  it('stores a found address at once and shows it verified, leaving the address setting to Save', async () => {
    host.handle('google_geocode_address', () => FOUND);
    await openScreen();
    fireEvent.click(screen.getByTestId('location-verify'));
    await waitFor(() => expect(screen.getByTestId('location-verified').textContent).toBe('✓ Verified on Google Maps'));
    expect(host.callsOf('google_geocode_address')).toEqual([{ address: 'Klinika Ana, Rr. Durrësit, Tirana' }]);
    expect(store.writes).toEqual([LOCATION_WRITES]);
    expect(field('address').value).toBe(FOUND.formattedAddress);
    expect(store.settings.get('address')).toBe('Rr. Durrësit');
    expect(shown('location-verify')).toBe(false);
  });

  it.each([
    ['all three', 'C, A, T', 'C', 'A', 'T'],
    ['the clinic name and city around an empty address', 'C, T', 'C', '', 'T'],
    ['the address alone', ' A ', '', ' A ', ''],
  ])('looks up %s as %j', async (_, query, clinicName, address, city) => {
    await openScreen();
    type('clinicName', clinicName);
    type('address', address);
    type('city', city);
    fireEvent.click(screen.getByTestId('location-verify'));
    await waitFor(() => expect(alert).toHaveBeenCalled());
    expect(host.callsOf('google_geocode_address')).toEqual([{ address: query }]);
  });

  it('offers suggestions for the same query when nothing is found', async () => {
    host.handle('google_geocode_address', () => null);
    host.handle('google_places_autocomplete', () => SUGGESTIONS);
    await openScreen();
    fireEvent.click(screen.getByTestId('location-verify'));
    await waitFor(() => expect(suggestionTexts()).toEqual(['Rruga Durrësit, Tiranë', 'Rruga Durrësit, Durrës']));
    expect(host.callsOf('google_places_autocomplete')[0]).toEqual({ query: 'Klinika Ana, Rr. Durrësit, Tirana' });
    expect(shown('location-verify')).toBe(true);
    expect(store.writes).toEqual([]);
  });

  it('tells a failed lookup and offers the buttons again', async () => {
    await openScreen();
    fireEvent.click(screen.getByTestId('location-verify'));
    expect(shown('location-checking')).toBe(true);
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Could not look up the location. Please try again.'));
    await waitFor(() => expect(shown('location-verify')).toBe(true));
    expect(store.writes).toEqual([]);
  });

  it.each([
    ['stores a picked suggestion and shows it verified', () => FOUND, true],
    ['keeps the list and tells a failing lookup of the picked place', fails, false],
  ])('%s', async (_, details, confirmed) => {
    host.handle('google_places_autocomplete', () => SUGGESTIONS);
    host.handle('google_place_details', details);
    await openScreen();
    await waitFor(() => expect(suggestionTexts()).toHaveLength(2), { timeout: 2000 });
    fireEvent.click(screen.getAllByTestId('location-suggestion')[1]);
    expect(host.callsOf('google_place_details')).toEqual([{ placeId: 'p2' }]);
    if (confirmed) {
      await waitFor(() => expect(shown('location-verified')).toBe(true));
      expect(store.writes).toEqual([LOCATION_WRITES]);
      expect(field('address').value).toBe(FOUND.formattedAddress);
      expect(store.settings.get('address')).toBe('Rr. Durrësit');
      expect(suggestionTexts()).toEqual([]);
    } else {
      await waitFor(() => expect(alert).toHaveBeenCalledWith('Could not look up the location. Please try again.'));
      await waitFor(() => expect(screen.getAllByTestId('location-suggestion').every((button) => !(button as HTMLButtonElement).disabled)).toBe(true));
      expect(suggestionTexts()).toHaveLength(2);
      expect(store.writes).toEqual([]);
    }
  });

  it.each([
    ['found by Verify', () => fireEvent.click(screen.getByTestId('location-verify'))],
    ['picked from the suggestions', async () => {
      await waitFor(() => expect(suggestionTexts()).toHaveLength(2), { timeout: 2000 });
      fireEvent.click(screen.getAllByTestId('location-suggestion')[0]);
    }],
  ])('tells a location %s that could not be stored, and offers the lookups again', async (_, confirm) => {
    host.handle('google_geocode_address', () => FOUND);
    host.handle('google_places_autocomplete', () => SUGGESTIONS);
    host.handle('google_place_details', () => FOUND);
    await openScreen();
    store.refuseWrites = true;
    await confirm();
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Could not look up the location. Please try again.'));
    await waitFor(() => expect(shown('location-verify')).toBe(true));
    expect(alert).toHaveBeenCalledTimes(1);
    expect(shown('location-verified')).toBe(false);
    expect(field('address').value).toBe('Rr. Durrësit');
    // Tried once as one save, which stored none of the rows.
    expect(store.writes).toEqual([LOCATION_WRITES]);
    expect(store.settings.has('clinic_location_lat')).toBe(false);
  });

  it('tells a location confirmed on the map that could not be stored, with the picker closed', async () => {
    store.refuseWrites = true;
    const changes: unknown[] = [];
    await confirmPickedLocation(FOUND, (change) => changes.push(change));
    expect(alert).toHaveBeenCalledWith('Failed to save changes. Please try again.');
    expect(changes).toEqual([{ pickerOpen: false }]);
  });

  it('opens confirmed on a stored location; Change offers the lookups again and keeps the rows', async () => {
    for (const write of LOCATION_WRITES) store.settings.set(...(write.split('=') as [string, string]));
    await openScreen();
    expect(screen.getByTestId('location-verified').textContent).toBe('✓ Verified on Google Maps');
    type('address', 'Rr. Durrësit 2');
    expect(shown('location-verified')).toBe(true);
    fireEvent.click(screen.getByTestId('location-change'));
    expect(shown('location-verify')).toBe(true);
    expect(shown('location-pick-on-map')).toBe(true);
    expect(store.settings.get('clinic_location_formatted_address')).toBe(FOUND.formattedAddress);
    expect(store.writes).toEqual([]);
  });
});

// The clinic section on a record of its own, without the screen's load.
function Section({ start }: { start: Partial<SettingsScreenState> }) {
  const [state, setRecord] = useState(() => ({ ...initialSettingsState(), ...start }));
  const setState = useCallback(
    (change: SettingsStateChange) => setRecord((current) => ({ ...current, ...(typeof change === 'function' ? change(current) : change) })),
    [],
  );
  return <ClinicSection state={state} setState={setState} />;
}

describe('suggestions while typing', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });
  const wait = (ms: number) => act(async () => vi.advanceTimersByTime(ms));
  const lookups = () => host.callsOf('google_places_autocomplete').map((args) => args.query);

  it.each<[string, Array<[string, number]>, boolean, string[]]>([
    ['two characters show nothing and send nothing', [['Rr', 1000]], false, []],
    ['a third character shows the busy row at once and sends at 350 ms', [['Rr', 0], [' Rru ', 349]], true, []],
    ['the lookup goes out 350 ms after the last change', [[' Rru ', 350]], true, ['Rru']],
    ['four then back to two within 350 ms send nothing', [['Rrug', 200], ['Rr', 1000]], false, []],
    ['a newer change restarts the wait', [['Rru', 300], ['Rrug', 300]], true, []],
  ])('%s', async (_, steps, busy, sent) => {
    host.handle('google_places_autocomplete', () => new Promise(() => undefined));
    renderInTheme(<Section start={{}} />);
    for (const [text, after] of steps) {
      type('address', text);
      await wait(after);
    }
    expect([shown('location-suggestions-busy'), lookups()]).toEqual([busy, sent]);
  });

  it.each([
    ['while confirmed', 'confirmed' as const],
    ['while checking', 'checking' as const],
  ])('sends nothing %s', async (_, locationStatus) => {
    renderInTheme(<Section start={{ locationStatus, clinicLocation: FOUND }} />);
    type('address', 'Rruga e Kavajës');
    await wait(1000);
    expect([shown('location-suggestions'), lookups()]).toEqual([false, []]);
  });

  it('drops a stale answer and leaves the busy row to the newer lookup', async () => {
    const answers = new Map<string, (list: PlaceSuggestion[]) => void>();
    host.handle('google_places_autocomplete', ({ query }) => new Promise((resolve) => answers.set(query as string, resolve)));
    renderInTheme(<Section start={{}} />);
    type('address', 'Rruga');
    await wait(350);
    type('address', 'Rruga D');
    await act(async () => answers.get('Rruga')!([{ placeId: 'old', description: 'stale' }]));
    expect([suggestionTexts(), shown('location-suggestions-busy')]).toEqual([[], true]);
    await wait(350);
    await act(async () => answers.get('Rruga D')!(SUGGESTIONS));
    expect(suggestionTexts()).toEqual(['Rruga Durrësit, Tiranë', 'Rruga Durrësit, Durrës']);
  });

  it('keeps the last list when a lookup fails, and shows no suggestion while every lookup fails', async () => {
    host.handle('google_places_autocomplete', () => SUGGESTIONS);
    renderInTheme(<Section start={{}} />);
    type('address', 'Rruga');
    await wait(350);
    host.handle('google_places_autocomplete', fails);
    type('address', 'Rruga D');
    await wait(350);
    expect([suggestionTexts(), shown('location-suggestions-busy')]).toEqual([['Rruga Durrësit, Tiranë', 'Rruga Durrësit, Durrës'], false]);
  });
});
