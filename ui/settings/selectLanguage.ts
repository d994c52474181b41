// A language button: the record shows the choice and the window switches to it at once, then the
// choice is stored; a switch or a store that fails is told, and the window and the record go back
// to the language before. The current language is stored again when clicked.
import { setSetting } from '../data';
import { changeLanguage, type LanguageCode } from '../i18n';
import type { SettingsStateChange } from './settingsState';
import { showThenStore } from './showThenStore';

export function selectLanguage(code: LanguageCode, previous: LanguageCode, setState: (change: SettingsStateChange) => void): Promise<void> {
  const buttons = {
    name: 'language',
    show: async (shown: LanguageCode) => {
      setState({ language: shown });
      await changeLanguage(shown);
    },
    store: (shown: LanguageCode) => setSetting('language', shown),
  };
  return showThenStore(buttons, code, previous);
}
