// What an import may have brought into the settings: the clinic details, the hours, the images
// and the logo width are read again in one go, and a stored language is applied to the window.
// The layout, barcode, module, location and Google fields keep what the screen shows.
import { getAllSettings } from '../data';
import { applyStoredLanguage } from '../i18n';
import { CLINIC_TEXT_SETTINGS } from '../documents/ClinicBranding';
import { CLOSE_TIME_KEY, DEFAULT_CLOSE_TIME, DEFAULT_OPEN_TIME, OPEN_TIME_KEY } from '../visitTimes/clinicHours';
import { storedLogoSize } from './loadSettings';
import type { SettingsScreenState } from './settingsState';

export async function settingsAfterImport(): Promise<Partial<SettingsScreenState>> {
  const stored = await getAllSettings();
  const change: Partial<SettingsScreenState> = {
    openTime: stored[OPEN_TIME_KEY] || DEFAULT_OPEN_TIME,
    closeTime: stored[CLOSE_TIME_KEY] || DEFAULT_CLOSE_TIME,
    logo: stored.clinic_logo || null,
    signature: stored.doctor_signature || null,
    logoSize: storedLogoSize(stored.clinic_logo_size ?? null),
  };
  for (const [field, key] of CLINIC_TEXT_SETTINGS) change[field] = stored[key] ?? '';
  const language = stored.language;
  if (language) {
    change.language = language === 'sq' ? 'sq' : 'en';
    await applyStoredLanguage(language);
  }
  return change;
}
