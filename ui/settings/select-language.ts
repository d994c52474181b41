// A language button: the record shows the choice at once, the window switches, and only a
// completed switch is stored, so a failed one writes nothing. The current language is stored
// again when clicked.
import { setSetting } from '../data';
import { changeLanguage, type LanguageCode } from '../i18n';
import type { SettingsStateChange } from './settings-state';

export async function selectLanguage(code: LanguageCode, setState: (change: SettingsStateChange) => void): Promise<void> {
  setState({ language: code });
  await changeLanguage(code);
  await setSetting('language', code);
}
