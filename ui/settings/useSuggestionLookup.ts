// Place suggestions while the address is typed, only while no location is confirmed: the busy row
// at once, the lookup after 350 ms without a further change. A newer change cancels the wait, and
// an answer that arrives after it is dropped, leaving the busy flag to the newer evaluation.
import { useEffect } from 'react';
import { placesAutocomplete } from '../online/mapsClient';
import type { LocationStatus, SettingsSectionProps } from './settingsState';

const SUGGESTION_DELAY_MS = 350;
const MIN_QUERY_LENGTH = 3;

export function useSuggestionLookup(address: string, locationStatus: LocationStatus, setState: SettingsSectionProps['setState']): void {
  useEffect(() => {
    if (locationStatus !== 'unverified') return;
    const text = address.trim();
    if (text.length < MIN_QUERY_LENGTH) {
      setState({ suggestions: [], suggestionsBusy: false });
      return;
    }
    setState({ suggestionsBusy: true });
    let current = true;
    const timer = setTimeout(async () => {
      try {
        const suggestions = await placesAutocomplete(text);
        if (current) setState({ suggestions });
      } catch (error) {
        console.error('[settings] no place suggestions for the address:', error);
      } finally {
        if (current) setState({ suggestionsBusy: false });
      }
    }, SUGGESTION_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [address, locationStatus, setState]);
}
