// The clinic location block's operations. A confirmed location is written at once, apart from the
// clinic section's Save: the address field takes the found address, which reaches the `address`
// setting only with the next Save. A lookup or a write that fails is told in the message box.
import { geocodeAddress, getPlaceDetails, placesAutocomplete, saveClinicLocation, type GeocodeResult, type PlaceSuggestion } from '../online/mapsClient';
import { tellUser, tellWriteFailed } from '../widgets/tellUser';
import { locationQuery } from './locationQuery';
import type { SettingsScreenState, SettingsSectionProps } from './settingsState';

type SetState = SettingsSectionProps['setState'];

const LOOKUP_FAILED = 'settings.google.locationVerifyFailed';

function lookupFailed(what: string, error: unknown): void {
  console.error(`[settings] ${what} could not be looked up:`, error);
  tellUser(LOOKUP_FAILED);
}

/** The common end of every confirmation; a failing write rejects before anything is shown. */
export async function applyLocation(result: GeocodeResult, setState: SetState): Promise<void> {
  await saveClinicLocation(result);
  setState({ clinicLocation: result, address: result.formattedAddress, locationStatus: 'confirmed', suggestions: [] });
}

export async function verifyLocation(state: SettingsScreenState, setState: SetState): Promise<void> {
  setState({ locationStatus: 'checking' });
  const query = locationQuery(state.clinicName, state.address, state.city);
  let found: GeocodeResult | null;
  try {
    found = await geocodeAddress(query);
  } catch (error) {
    lookupFailed('the clinic location', error);
    setState({ locationStatus: 'unverified' });
    return;
  }
  if (found) {
    try {
      await saveClinicLocation(found);
    } catch (error) {
      tellWriteFailed('settings: clinic location', LOOKUP_FAILED, error);
      setState({ locationStatus: 'unverified' });
      return;
    }
    setState({ clinicLocation: found, address: found.formattedAddress, locationStatus: 'confirmed' });
    return;
  }
  setState({ locationStatus: 'unverified' });
  try {
    setState({ suggestions: await placesAutocomplete(query) });
  } catch (error) {
    console.error('[settings] no place suggestions for the clinic:', error);
  }
}

/** Stores a confirmed location; a failed write is told with `key` and leaves the block as it was. */
async function storeLocation(result: GeocodeResult, setState: SetState, key: string): Promise<void> {
  try {
    await applyLocation(result, setState);
  } catch (error) {
    tellWriteFailed('settings: clinic location', key, error);
  }
}

async function placeOf(suggestion: PlaceSuggestion): Promise<GeocodeResult | null> {
  try {
    return await getPlaceDetails(suggestion.placeId);
  } catch (error) {
    lookupFailed('the picked place', error);
    return null;
  }
}

export async function pickSuggestion(suggestion: PlaceSuggestion, setState: SetState): Promise<void> {
  setState({ suggestionPicking: true });
  const place = await placeOf(suggestion);
  if (place) await storeLocation(place, setState, LOOKUP_FAILED);
  setState({ suggestionPicking: false });
}

/** The picker is closed first; after a failed write it can be opened again. */
export async function confirmPickedLocation(result: GeocodeResult, setState: SetState): Promise<void> {
  setState({ pickerOpen: false });
  await storeLocation(result, setState, 'patientDetail.messages.saveError');
}

/** Offers the lookups again; the stored location stays until another one is confirmed. */
export function changeLocation(setState: SetState): void {
  setState({ suggestions: [], locationStatus: 'unverified' });
}
