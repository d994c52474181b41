// Loads Google's map script API into the page once: every caller shares the one loading, a loaded
// script serves the rest of the page's life, and a failed load leaves the next call free to try
// again.
import { MAPS_SCRIPT_API_KEY } from './mapsScriptKey';

/** The map's centre when no clinic location is stored. */
export const DEFAULT_CLINIC_MAP_CENTER = Object.freeze({ lat: 42.6629, lng: 21.1655 });

const READY_CALLBACK = '__sanveloraGoogleMapsReady';
const SCRIPT_ENDPOINT = 'https://maps.googleapis.com/maps/api/js';

/** The part of the map script API the location picker uses. */
export interface LatLngLike {
  lat(): number;
  lng(): number;
}
export interface MapsListenerTarget {
  addListener(event: string, handler: (event: { latLng?: LatLngLike | null }) => void): unknown;
}
export interface MapsMarker extends MapsListenerTarget {
  setPosition(position: { lat: number; lng: number }): void;
  getPosition(): LatLngLike | null | undefined;
}
export interface MapsApi {
  Map: new (container: HTMLElement, options: Record<string, unknown>) => MapsListenerTarget;
  Marker: new (options: Record<string, unknown>) => MapsMarker;
  event: { clearInstanceListeners(instance: object): void };
}
export interface GoogleNamespace {
  maps: MapsApi;
}

type PageGlobals = typeof globalThis & { google?: Partial<GoogleNamespace>; [READY_CALLBACK]?: () => void };
const page = globalThis as PageGlobals;

let cached: Promise<GoogleNamespace> | null = null;

export function isGoogleMapsConfigured(): boolean {
  return MAPS_SCRIPT_API_KEY !== '';
}

/** The page's map API once present on it, or null. */
export function pageMapsApi(): GoogleNamespace | null {
  return page.google?.maps ? (page.google as GoogleNamespace) : null;
}

export function loadGoogleMapsScript(): Promise<GoogleNamespace> {
  if (cached) return cached;
  const present = pageMapsApi();
  if (present) return Promise.resolve(present);
  const loading = new Promise<GoogleNamespace>((resolve, reject) => {
    page[READY_CALLBACK] = () => {
      delete page[READY_CALLBACK];
      resolve(page.google as GoogleNamespace);
    };
    const query = new URLSearchParams([
      ['key', MAPS_SCRIPT_API_KEY],
      ['loading', 'async'],
      ['callback', READY_CALLBACK],
    ]);
    const script = document.createElement('script');
    script.src = `${SCRIPT_ENDPOINT}?${query.toString()}`;
    script.async = true;
    script.onerror = () => {
      cached = null;
      reject(new Error('Failed to load Google Maps JavaScript API'));
    };
    document.head.appendChild(script);
  });
  cached = loading;
  return loading;
}
