import i18next, { type i18n as I18nInstance } from 'i18next';
import { initReactI18next } from 'react-i18next';
import { APP_NAME } from './appName';
import { FALLBACK_LANGUAGE, START_LANGUAGE } from './languages';
import { RESOURCE_EN, RESOURCE_SQ } from './bundledResources';
import { followLanguageInDocument } from './documentLanguage';

/**
 * The window's one translation instance. Each window runs its own copy of the interface, so each
 * has its own instance and its own current language; they share only the stored setting.
 *
 * It is set up synchronously when this module is first imported, before anything is drawn: the
 * resources are part of the interface, so there is nothing to load.
 */
export const i18n: I18nInstance = i18next.createInstance();

void i18n.use(initReactI18next).init({
  resources: {
    sq: { translation: RESOURCE_SQ },
    en: { translation: RESOURCE_EN },
  },
  ns: ['translation'],
  defaultNS: 'translation',
  lng: START_LANGUAGE,
  fallbackLng: FALLBACK_LANGUAGE,
  initAsync: false,
  // Keys are dotted paths in one namespace; a ":" in a key built from data (an activity type, a
  // status) must stay part of the key instead of naming a namespace.
  nsSeparator: false,
  interpolation: {
    // Texts are always shown as plain text, never as markup, so values go in unchanged.
    escapeValue: false,
    defaultVariables: { appName: APP_NAME },
  },
  react: { useSuspense: false },
});

followLanguageInDocument(i18n);
