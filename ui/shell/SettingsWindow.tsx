import { useEffect, useState } from 'react';
import { getSetting } from '../data';
import { applyStoredLanguage, useTranslation } from '../i18n';
import { SettingsScreen } from '../settings/SettingsScreen';

/** The settings window's root: the stored language, the window title, and the current section. */
export function SettingsWindow() {
  const { t, i18n } = useTranslation();
  const [section, setSection] = useState('clinic');

  useEffect(() => {
    getSetting('language')
      .then((language) => applyStoredLanguage(language))
      .catch((error: unknown) => {
        console.warn('[settings] could not read the stored language:', error);
      });
  }, []);

  useEffect(() => {
    document.title = t('nav.settings');
  }, [t, i18n.language]);

  return <SettingsScreen section={section} onSectionChange={setSection} />;
}
