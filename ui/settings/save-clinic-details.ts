// Save of the clinic section: the nine values written one after another, as typed (not trimmed,
// not checked, empty allowed). A failed write rejects there; the writes before it stay.
import { setSetting } from '../data';
import { CLOSE_TIME_KEY, OPEN_TIME_KEY } from './clinic-hours';
import type { SettingsScreenState } from './settings-state';

const SAVED_FIELDS = [
  ['clinic_name', 'clinicName'],
  ['doctor_name', 'doctorName'],
  ['doctor_title', 'doctorTitle'],
  ['address', 'address'],
  ['city', 'city'],
  ['phone', 'phone'],
  ['email', 'email'],
  [OPEN_TIME_KEY, 'openTime'],
  [CLOSE_TIME_KEY, 'closeTime'],
] as const;

export async function saveClinicDetails(state: SettingsScreenState): Promise<void> {
  for (const [key, field] of SAVED_FIELDS) await setSetting(key, state[field]);
}
