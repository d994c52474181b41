// What the wizard collects before Finish; nothing but the language is stored earlier.
import type { LanguageCode } from '../i18n';

export interface OnboardingEntries {
  language: LanguageCode;
  clinicName: string;
  city: string;
  doctorName: string;
  doctorTitle: string;
  /** The PNG data URL made by the image field, or null when no logo is chosen. */
  logo: string | null;
}

export function initialEntries(currentLanguage: string): OnboardingEntries {
  return { language: currentLanguage === 'en' ? 'en' : 'sq', clinicName: '', city: '', doctorName: '', doctorTitle: '', logo: null };
}
