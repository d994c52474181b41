// The translation surface the screens, dialogs and documents use.
//
// Components take their texts with `useTranslation()` and are drawn again when the window's
// language changes; code that makes a text once and keeps it (a new window's title, the texts
// written into a document) calls `i18n.t` directly.

export { useTranslation } from 'react-i18next';
export { APP_NAME } from './appName';
export { applyStoredLanguage, changeLanguage } from './changeLanguage';
export { dateLocale } from './dateLocale';
export { i18n } from './i18n';
export { FALLBACK_LANGUAGE, LANGUAGE_CHOICES, START_LANGUAGE, type LanguageCode } from './languages';
export { RESOURCE_EN, RESOURCE_SQ } from './bundledResources';
export { shownLanguage } from './shownLanguage';
