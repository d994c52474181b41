import { i18n } from './i18n';
import { shownLanguage } from './shownLanguage';

/** The locale the documents and the reports screen format their dates with: Albanian when the
 *  current language is Albanian, British English otherwise. */
export function dateLocale(): 'sq-AL' | 'en-GB' {
  return i18n.language?.startsWith('sq') ? 'sq-AL' : 'en-GB';
}

/** The language the documents name as theirs: the one whose texts the window shows. */
export function documentLanguage(): string {
  return shownLanguage(i18n);
}
