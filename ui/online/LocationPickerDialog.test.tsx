// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { installFakeHost, type FakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import type { LocationPickerDialogProps } from './LocationPickerDialog';

const key = vi.hoisted(() => ({ value: '' }));
vi.mock('./mapsScriptKey', () => ({
  get MAPS_SCRIPT_API_KEY() {
    return key.value;
  },
}));

type Listener = (event: { latLng?: { lat(): number; lng(): number } }) => void;
const latLng = (lat: number, lng: number) => ({ lat: () => lat, lng: () => lng });

// The map script API as far as the picker uses it, recording what was built on it.
function installFakeMapsApi() {
  const built = { maps: [] as Array<{ options: Record<string, unknown>; listeners: Record<string, Listener> }>, markers: [] as FakeMarker[], cleared: [] as object[] };
  class FakeMap {
    listeners: Record<string, Listener> = {};
    constructor(_container: HTMLElement, public options: Record<string, unknown>) {
      built.maps.push(this);
    }
    addListener(event: string, handler: Listener) {
      this.listeners[event] = handler;
    }
  }
  class FakeMarker {
    listeners: Record<string, Listener> = {};
    position: { lat: number; lng: number };
    constructor(public options: Record<string, unknown>) {
      this.position = options.position as { lat: number; lng: number };
      built.markers.push(this);
    }
    addListener(event: string, handler: Listener) {
      this.listeners[event] = handler;
    }
    setPosition(position: { lat: number; lng: number }) {
      this.position = position;
    }
    getPosition() {
      return latLng(this.position.lat, this.position.lng);
    }
  }
  const api = { Map: FakeMap, Marker: FakeMarker, event: { clearInstanceListeners: (instance: object) => built.cleared.push(instance) } };
  return { api, built };
}

type Globals = typeof globalThis & { google?: unknown; __sanveloraGoogleMapsReady?: () => void };
const page = globalThis as Globals;
const scripts = () => [...document.head.querySelectorAll('script')] as HTMLScriptElement[];
const confirmButton = () => screen.getByTestId('location-picker-confirm') as HTMLButtonElement;
const STORED = { formattedAddress: 'Rr. 1, Tirana', lat: 41.3275, lng: 19.8187 };

let host: FakeHost;
let onClose: Mock<() => void>;
let onConfirm: Mock<LocationPickerDialogProps['onConfirm']>;

beforeEach(async () => {
  vi.resetModules();
  key.value = '';
  delete page.google;
  delete page.__sanveloraGoogleMapsReady;
  for (const script of scripts()) script.remove();
  host = installFakeHost({ google_reverse_geocode: ({ lat, lng }) => ({ formattedAddress: `at ${lat},${lng}`, lat, lng }) });
  onClose = vi.fn();
  onConfirm = vi.fn();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

// Fresh modules each test, so each starts with an empty script cache.
async function renderPicker(props: Partial<LocationPickerDialogProps> = {}) {
  const { i18n } = await import('../i18n');
  await i18n.changeLanguage('en');
  const { LocationPickerDialog } = await import('./LocationPickerDialog');
  let setOpen: (open: boolean) => void = () => undefined;
  function Harness() {
    const [open, set] = useState(props.open ?? true);
    setOpen = set;
    return <LocationPickerDialog open={open} initialLocation={props.initialLocation ?? null} onClose={onClose} onConfirm={onConfirm} />;
  }
  renderInTheme(<Harness />);
  return { setOpen: (open: boolean) => act(() => setOpen(open)) };
}

/** Delivers the script, as Google's loader does by calling the page's callback. */
function deliverScript(api: unknown) {
  page.google = { maps: api };
  act(() => page.__sanveloraGoogleMapsReady?.());
}

describe('LocationPickerDialog without a map key', () => {
  it('shows the hint and the not-configured text, fetches nothing, and only Cancel works', async () => {
    await renderPicker();
    expect(await screen.findByTestId('location-picker-error')).toHaveProperty(
      'textContent',
      "The map picker isn't set up yet — the Maps JavaScript API key is missing.",
    );
    expect(screen.getByTestId('location-picker-hint').textContent).toBe('Click anywhere on the map, or drag the pin, to set the exact spot.');
    expect(screen.queryByTestId('location-picker-map')).toBeNull();
    expect(screen.queryByTestId('location-picker-loading')).toBeNull();
    expect(confirmButton().disabled).toBe(true);
    expect(scripts()).toEqual([]);
    fireEvent.click(screen.getByTestId('location-picker-cancel'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('LocationPickerDialog with a map key', () => {
  beforeEach(() => {
    key.value = 'k&1';
  });

  it('shares one script load across openings, asks for it in the fixed form, and drops its callback', async () => {
    const { api, built } = installFakeMapsApi();
    const picker = await renderPicker();
    await screen.findByTestId('location-picker-loading');
    picker.setOpen(false);
    picker.setOpen(true);
    expect(scripts()).toHaveLength(1);
    const src = new URL(scripts()[0].src);
    expect([src.origin + src.pathname, [...src.searchParams]]).toEqual([
      'https://maps.googleapis.com/maps/api/js',
      [
        ['key', 'k&1'],
        ['loading', 'async'],
        ['callback', '__sanveloraGoogleMapsReady'],
      ],
    ]);
    expect(scripts()[0].async).toBe(true);
    deliverScript(api);
    expect(page.__sanveloraGoogleMapsReady).toBeUndefined();
    await waitFor(() => expect(built.maps).toHaveLength(1));
    picker.setOpen(false);
    picker.setOpen(true);
    await waitFor(() => expect(built.maps).toHaveLength(2));
    expect(scripts()).toHaveLength(1);
  });

  it('shows the load failure, and the next opening loads again', async () => {
    const picker = await renderPicker();
    await screen.findByTestId('location-picker-loading');
    act(() => {
      scripts()[0].dispatchEvent(new Event('error'));
    });
    expect((await screen.findByTestId('location-picker-error')).textContent).toBe(
      'Could not load Google Maps. Check your internet connection and try again.',
    );
    expect(confirmButton().disabled).toBe(true);
    picker.setOpen(false);
    picker.setOpen(true);
    await waitFor(() => expect(scripts()).toHaveLength(2));
    expect(screen.queryByTestId('location-picker-error')).toBeNull();
  });

  it.each([
    ['without a stored location on the default centre at zoom 12', null, { lat: 42.6629, lng: 21.1655 }, 12],
    ['on the stored location at zoom 17', STORED, { lat: 41.3275, lng: 19.8187 }, 17],
  ])('opens %s, with the pin there and Confirm enabled at once', async (_, initialLocation, center, zoom) => {
    const { api, built } = installFakeMapsApi();
    await renderPicker({ initialLocation });
    deliverScript(api);
    await waitFor(() => expect(confirmButton().disabled).toBe(false));
    expect(built.maps[0].options).toEqual({ center, zoom, streetViewControl: false, mapTypeControl: false, fullscreenControl: false });
    expect(built.markers[0].options).toMatchObject({ position: center, map: built.maps[0], draggable: true });
    expect(screen.queryByTestId('location-picker-loading')).toBeNull();
    fireEvent.click(confirmButton());
    await waitFor(() => expect(onConfirm).toHaveBeenCalledWith({ formattedAddress: `at ${center.lat},${center.lng}`, ...center }));
  });

  it('confirms the clicked point, then the dragged one once the drag ends', async () => {
    const { api, built } = installFakeMapsApi();
    await renderPicker();
    deliverScript(api);
    await waitFor(() => expect(built.markers).toHaveLength(1));
    const marker = built.markers[0];
    act(() => built.maps[0].listeners.click({ latLng: latLng(42.1, 21.2) }));
    expect(marker.position).toEqual({ lat: 42.1, lng: 21.2 });
    fireEvent.click(confirmButton());
    await waitFor(() => expect(host.callsOf('google_reverse_geocode')).toEqual([{ lat: 42.1, lng: 21.2 }]));

    marker.position = { lat: 40, lng: 20 };
    act(() => marker.listeners.dragend({}));
    await waitFor(() => expect(confirmButton().disabled).toBe(false));
    fireEvent.click(confirmButton());
    await waitFor(() => expect(host.callsOf('google_reverse_geocode')).toEqual([{ lat: 42.1, lng: 21.2 }, { lat: 40, lng: 20 }]));
  });

  it('ignores Escape while the address is looked up, and stays open after a failed lookup', async () => {
    const { api } = installFakeMapsApi();
    let fail: (reason: string) => void = () => undefined;
    host.handle('google_reverse_geocode', () => new Promise((_, reject) => (fail = reject)));
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    await renderPicker();
    deliverScript(api);
    await waitFor(() => expect(confirmButton().disabled).toBe(false));
    fireEvent.click(confirmButton());
    await waitFor(() => expect(confirmButton().textContent).toBe('Looking up address…'));
    expect((screen.getByTestId('location-picker-cancel') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(screen.getByTestId('location-picker'), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => fail("Google Maps isn't configured yet (missing Maps Platform API key)."));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Could not look up an address for that location. Please try again.'));
    expect(onConfirm).not.toHaveBeenCalled();
    await waitFor(() => expect(confirmButton().textContent).toBe('Use this location'));
    fireEvent.keyDown(screen.getByTestId('location-picker'), { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('ignores a script that arrives after the dialog was closed, and clears the listeners on closing', async () => {
    const { api, built } = installFakeMapsApi();
    const picker = await renderPicker();
    await screen.findByTestId('location-picker-loading');
    picker.setOpen(false);
    deliverScript(api);
    await act(async () => undefined);
    expect(built.maps).toEqual([]);

    picker.setOpen(true);
    await waitFor(() => expect(built.maps).toHaveLength(1));
    picker.setOpen(false);
    expect(built.cleared).toEqual([built.maps[0], built.markers[0]]);
  });
});
