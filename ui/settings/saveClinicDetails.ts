// Save of the clinic section: the nine values written one after another, as typed (not trimmed,
// not checked, empty allowed). A failed write rejects there; the writes before it stay.
import { setSetting } from '../data';
import { CLINIC_TEXT_SETTINGS } from '../documents/ClinicBranding';
import { CLOSE_TIME_KEY, OPEN_TIME_KEY } from '../visitTimes/clinicHours';
import type { SettingsScreenState } from './settingsState';

export async function saveClinicDetails(state: SettingsScreenState): Promise<void> {
  for (const [field, key] of CLINIC_TEXT_SETTINGS) await setSetting(key, state[field]);
  await setSetting(OPEN_TIME_KEY, state.openTime);
  await setSetting(CLOSE_TIME_KEY, state.closeTime);
}
