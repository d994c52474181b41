// The settings screen's one read of the stored settings when it opens: each step read strictly
// after the one before and handed on as soon as it arrives (the clinic location's three rows and
// the module flags are each read together), and each part of the settings reported once all of it
// is in. A failing read rejects there, so the fields after it keep their initial values and their
// parts are never reported.
import { getSetting } from '../data';
import { CLINIC_TEXT_SETTINGS } from '../documents/ClinicBranding';
import { applyStoredLanguage, i18n } from '../i18n';
import { googleModule } from '../online/googleModule';
import { getClinicLocation } from '../online/mapsClient';
import { isModuleEnabled, SPECIALTY_MODULES } from '../shell/api/modules';
import { CLOSE_TIME_KEY, DEFAULT_CLOSE_TIME, DEFAULT_OPEN_TIME, OPEN_TIME_KEY } from '../visitTimes/clinicHours';
import { DEFAULT_LOGO_SIZE, type SettingsScreenState, type StoredPart } from './settingsState';

type Apply = (change: Partial<SettingsScreenState>) => void;
type PartLoaded = (part: StoredPart) => void;

/** The stored logo width: a number other than zero, else the default. */
export function storedLogoSize(stored: string | null): number {
  const size = Number(stored ?? '');
  return Number.isFinite(size) && size !== 0 ? size : DEFAULT_LOGO_SIZE;
}

export async function loadSettingsScreenState(apply: Apply, partLoaded: PartLoaded = () => undefined): Promise<void> {
  for (const [field, key] of CLINIC_TEXT_SETTINGS) apply({ [field]: (await getSetting(key)) ?? '' });

  apply({ openTime: (await getSetting(OPEN_TIME_KEY)) || DEFAULT_OPEN_TIME });
  apply({ closeTime: (await getSetting(CLOSE_TIME_KEY)) || DEFAULT_CLOSE_TIME });
  partLoaded('clinic');

  apply({ logo: (await getSetting('clinic_logo')) || null });
  apply({ signature: (await getSetting('doctor_signature')) || null });

  apply({ logoSize: storedLogoSize(await getSetting('clinic_logo_size')) });
  partLoaded('branding');

  // The stored language is also the window's, so the whole window shows it.
  const language = (await getSetting('language')) || i18n.language;
  apply({ language: language === 'sq' ? 'sq' : 'en' });
  await applyStoredLanguage(language);
  partLoaded('language');

  apply({ pdfLayout: (await getSetting('pdf_layout')) === 'centered' ? 'centered' : 'top' });
  apply({ showBarcode: (await getSetting('pdf_show_barcode')) === 'true' });
  partLoaded('pdf');

  const location = await getClinicLocation();
  if (location) apply({ clinicLocation: location, locationStatus: 'confirmed' });
  partLoaded('location');

  const flags = await Promise.all(SPECIALTY_MODULES.map(async (module) => [module.id, await isModuleEnabled(module.id)] as const));
  apply({ moduleFlags: Object.fromEntries(flags) });
  partLoaded('modules');

  // An unreadable credential entry fails the status and so ends the load here.
  apply({ account: await googleModule.googleAccountStatus() });
  apply({ calendarSync: await googleModule.isCalendarSyncEnabled() });
  apply({ driveBackup: await googleModule.isDriveBackupEnabled() });
  apply({ backupFrequencyDays: await googleModule.getDriveBackupFrequencyDays() });
  apply({ lastBackupAt: await googleModule.getLastDriveBackupAt() });
  partLoaded('google');
}
