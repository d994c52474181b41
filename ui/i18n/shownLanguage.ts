import type { i18n as I18nInstance } from 'i18next';

/** The language whose texts are shown: a code without texts of its own names the language its
 *  texts fall back to. The window's page and the documents made in it both name this one. */
export function shownLanguage(instance: I18nInstance): string {
  return instance.resolvedLanguage ?? instance.language;
}
