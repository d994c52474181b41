import type { i18n as I18nInstance } from 'i18next';
import { shownLanguage } from './shownLanguage';

/**
 * Keeps the window's document in the language its texts are shown in (the `lang` of its root
 * element), from the start and after every switch, so that a screen reader reads them with that
 * language's rules. A code without texts of its own names the language its texts fall back to.
 * Where the texts are made without a page (documents built in a test), there is nothing to keep.
 */
export function followLanguageInDocument(instance: I18nInstance): void {
  if (typeof document === 'undefined') return;
  const apply = () => {
    document.documentElement.lang = shownLanguage(instance);
  };
  apply();
  instance.on('languageChanged', apply);
}
