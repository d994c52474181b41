import { i18n } from './i18n';

/** The locale the documents and the reports screen format their dates with: Albanian when the
 *  current language is Albanian, British English otherwise. */
export function dateLocale(): 'sq-AL' | 'en-GB' {
  return i18n.language?.startsWith('sq') ? 'sq-AL' : 'en-GB';
}
