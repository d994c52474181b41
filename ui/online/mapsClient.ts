// The clinic-location side of Google Maps: one wrapper per host lookup, each answering the host's
// decoded reply or rejecting with its error text, and the confirmed location kept in three
// settings for the calendar events.
import { getSetting, setSettings } from '../data';
import { invoke } from '../host';

export interface GeocodeResult {
  formattedAddress: string;
  lat: number;
  lng: number;
}

export interface PlaceSuggestion {
  placeId: string;
  description: string;
}

const LAT = 'clinic_location_lat';
const LNG = 'clinic_location_lng';
const ADDRESS = 'clinic_location_formatted_address';

/** The place a written address names, or null when the lookup found no usable match. */
export function geocodeAddress(address: string): Promise<GeocodeResult | null> {
  return invoke<GeocodeResult | null>('google_geocode_address', { address });
}

export function placesAutocomplete(query: string): Promise<PlaceSuggestion[]> {
  return invoke<PlaceSuggestion[]>('google_places_autocomplete', { query });
}

export function getPlaceDetails(placeId: string): Promise<GeocodeResult> {
  return invoke<GeocodeResult>('google_place_details', { placeId });
}

export function reverseGeocode(lat: number, lng: number): Promise<GeocodeResult> {
  return invoke<GeocodeResult>('google_reverse_geocode', { lat, lng });
}

/** Stores the location's three rows together, or none of them when the write fails. */
export async function saveClinicLocation(location: GeocodeResult): Promise<void> {
  await setSettings([
    [LAT, String(location.lat)],
    [LNG, String(location.lng)],
    [ADDRESS, location.formattedAddress],
  ]);
}

/** The stored location, or null unless all three rows hold a text ("0" counts). A latitude or
 *  longitude that is not a number reads as NaN. */
export async function getClinicLocation(): Promise<GeocodeResult | null> {
  const [lat, lng, formattedAddress] = await Promise.all([getSetting(LAT), getSetting(LNG), getSetting(ADDRESS)]);
  if (!lat || !lng || !formattedAddress) return null;
  return { formattedAddress, lat: Number(lat), lng: Number(lng) };
}
