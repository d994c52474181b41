// A section whose stored settings are not all in: its heading above a card with a spinner while
// they are read, or with the failure when the read stopped before them, named by its cause.
// Nothing there can be changed, so nothing can be saved over the stored values. The services
// section shows the same spinner while its editor's code is fetched.
import { Center, Loader, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { sectionLabelKey, type SettingsSectionId } from './sections';
import { SectionFrame } from './SectionFrame';
import type { LoadFailure } from './settingsState';

const FAILURE_TEXT: Record<LoadFailure, string> = {
  settings: 'settings.loadFailed',
  secretStore: 'settings.google.secretStoreUnavailable',
};

export function SectionPending({ section, failure = null }: { section: SettingsSectionId; failure?: LoadFailure | null }) {
  const { t } = useTranslation();
  return (
    <SectionFrame titleKey={sectionLabelKey(section)}>
      {failure ? (
        <Text c="red" data-testid="settings-section-load-failed" data-failure={failure}>
          {t(FAILURE_TEXT[failure])}
        </Text>
      ) : (
        <Center py="xl" data-testid="settings-section-loading">
          <Loader />
        </Center>
      )}
    </SectionFrame>
  );
}
