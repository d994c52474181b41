/** The two interface languages. */
export type LanguageCode = 'sq' | 'en';

/** Every window starts in Albanian, whatever language is stored. */
export const START_LANGUAGE: LanguageCode = 'sq';

/** A key missing in the current language is taken from English. */
export const FALLBACK_LANGUAGE: LanguageCode = 'en';

/** The language buttons of the settings screen and the onboarding wizard; their labels are the
 *  same in both languages. */
export const LANGUAGE_CHOICES: ReadonlyArray<{ code: LanguageCode; label: string }> = [
  { code: 'sq', label: 'Shqip' },
  { code: 'en', label: 'English' },
];
