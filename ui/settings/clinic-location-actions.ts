// The clinic location block's operations. A confirmed location is written at once, apart from the
// clinic section's Save: the address field takes the found address, which reaches the `address`
// setting only with the next Save.
import { i18n } from '../i18n';
import { geocodeAddress, getPlaceDetails, placesAutocomplete, saveClinicLocation, type GeocodeResult, type PlaceSuggestion } from '../online/mapsClient';
import { locationQuery } from './location-query';
import type { SettingsScreenState, SettingsSectionProps } from './settings-state';

type SetState = SettingsSectionProps['setState'];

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
    if (found) await saveClinicLocation(found);
  } catch (error) {
    console.error('[settings] the clinic location could not be looked up:', error);
    window.alert(i18n.t('settings.google.locationVerifyFailed'));
    setState({ locationStatus: 'unverified' });
    return;
  }
  if (found) {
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

export async function pickSuggestion(suggestion: PlaceSuggestion, setState: SetState): Promise<void> {
  setState({ suggestionPicking: true });
  try {
    await applyLocation(await getPlaceDetails(suggestion.placeId), setState);
  } catch (error) {
    console.error('[settings] the picked place could not be stored:', error);
    window.alert(i18n.t('settings.google.locationVerifyFailed'));
  } finally {
    setState({ suggestionPicking: false });
  }
}

/** The picker is closed first, so a failing write reaches the console only. */
export async function confirmPickedLocation(result: GeocodeResult, setState: SetState): Promise<void> {
  setState({ pickerOpen: false });
  try {
    await applyLocation(result, setState);
  } catch (error) {
    console.error('[settings] the picked location could not be stored:', error);
  }
}

/** Offers the lookups again; the stored location stays until another one is confirmed. */
export function changeLocation(setState: SetState): void {
  setState({ suggestions: [], locationStatus: 'unverified' });
}
