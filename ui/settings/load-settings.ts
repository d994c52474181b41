// The settings screen's one read of the stored settings when it opens: each value read strictly
// after the one before and handed on as soon as it arrives. A failing read rejects there, so the
// fields after it keep their initial values.
import { getSetting } from '../data';
import { applyStoredLanguage, i18n } from '../i18n';
import { isModuleEnabled, SPECIALTY_MODULES } from '../shell/modules';
import { CLOSE_TIME_KEY, DEFAULT_CLOSE_TIME, DEFAULT_OPEN_TIME, OPEN_TIME_KEY } from './clinic-hours';
import { DEFAULT_LOGO_SIZE, type SettingsScreenState } from './settings-state';

type Apply = (change: Partial<SettingsScreenState>) => void;

export const CLINIC_TEXTS = [
  ['clinicName', 'clinic_name'],
  ['doctorName', 'doctor_name'],
  ['doctorTitle', 'doctor_title'],
  ['address', 'address'],
  ['city', 'city'],
  ['phone', 'phone'],
  ['email', 'email'],
] as const;

/** The stored logo width: a number other than zero, else the default. */
export function storedLogoSize(stored: string | null): number {
  const size = Number(stored ?? '');
  return Number.isFinite(size) && size !== 0 ? size : DEFAULT_LOGO_SIZE;
}

export async function loadSettingsScreenState(apply: Apply): Promise<void> {
  for (const [field, key] of CLINIC_TEXTS) apply({ [field]: (await getSetting(key)) ?? '' });

  apply({ openTime: (await getSetting(OPEN_TIME_KEY)) || DEFAULT_OPEN_TIME });
  apply({ closeTime: (await getSetting(CLOSE_TIME_KEY)) || DEFAULT_CLOSE_TIME });

  apply({ logo: (await getSetting('clinic_logo')) || null });
  apply({ signature: (await getSetting('doctor_signature')) || null });

  apply({ logoSize: storedLogoSize(await getSetting('clinic_logo_size')) });

  // The stored language is also the window's, so the whole window shows it.
  const language = (await getSetting('language')) || i18n.language;
  apply({ language: language === 'sq' ? 'sq' : 'en' });
  await applyStoredLanguage(language);

  apply({ pdfLayout: (await getSetting('pdf_layout')) === 'centered' ? 'centered' : 'top' });
  apply({ showBarcode: (await getSetting('pdf_show_barcode')) === 'true' });

  const flags = await Promise.all(SPECIALTY_MODULES.map(async (module) => [module.id, await isModuleEnabled(module.id)] as const));
  apply({ moduleFlags: Object.fromEntries(flags) });
}
