import { Box, Flex } from '@mantine/core';
import { useEffect, useState } from 'react';
import { getSetting } from '../data';
import { applyStoredLanguage, useTranslation } from '../i18n';
import { SettingsScreen } from '../settings/SettingsScreen';
import { StorageNotice } from '../widgets/StorageNotice';

/** The settings window's root: the stored language, the window title, the current section, and
 *  above the screen the line that tells while the data file cannot be written. */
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

  return (
    <Flex direction="column" h="100vh">
      <StorageNotice />
      <Box flex={1} mih={0}>
        <SettingsScreen section={section} onSectionChange={setSection} />
      </Box>
    </Flex>
  );
}
