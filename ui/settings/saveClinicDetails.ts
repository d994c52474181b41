// Save of the clinic section: the nine values, as typed (not trimmed, not checked, empty allowed),
// written by one save that stores all of them or, when it fails, none.
import { setSettings } from '../data';
import { CLINIC_TEXT_SETTINGS } from '../documents/ClinicBranding';
import { CLOSE_TIME_KEY, OPEN_TIME_KEY } from '../visitTimes/clinicHours';
import type { SettingsScreenState } from './settingsState';

export async function saveClinicDetails(state: SettingsScreenState): Promise<void> {
  await setSettings([
    ...CLINIC_TEXT_SETTINGS.map(([field, key]) => [key, state[field]] as const),
    [OPEN_TIME_KEY, state.openTime],
    [CLOSE_TIME_KEY, state.closeTime],
  ]);
}
