import { ActionIcon, Box, Group, Text } from '@mantine/core';
import { useEffect, useState } from 'react';
import { getSetting, setSetting } from '../data';
import { useTranslation } from '../i18n';
import { CrossIcon, SparkleIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { WHATS_NEW_DISMISSED_SETTING, WHATS_NEW_FEATURES, WHATS_NEW_VERSION } from './whatsNew';

/** Announces what is new in this major.minor version until the user dismisses it. A dismissal that
 *  cannot be stored is told and shows the panel again, to be closed once more. */
export function WhatsNewPanel() {
  const { t } = useTranslation();
  const [shown, setShown] = useState(false);
  useEffect(() => {
    let current = true;
    getSetting(WHATS_NEW_DISMISSED_SETTING).then(
      (dismissed) => {
        if (current) setShown(dismissed !== WHATS_NEW_VERSION);
      },
      (error: unknown) => {
        console.warn("[home] could not read the what's-new setting:", error);
      },
    );
    return () => {
      current = false;
    };
  }, []);

  if (!shown) return null;

  const dismiss = () => {
    setShown(false);
    setSetting(WHATS_NEW_DISMISSED_SETTING, WHATS_NEW_VERSION).catch((error: unknown) => {
      tellWriteFailed('home', 'patientDetail.messages.saveError', error);
      setShown(true);
    });
  };

  return (
    <Box
      data-testid="whats-new"
      py={16}
      px={20}
      bg="var(--mantine-color-body)"
      style={{ borderRadius: 16, border: '1px solid var(--mantine-primary-color-filled)' }}
    >
      <Group justify="space-between" align="center" gap={12} wrap="nowrap">
        <Group gap={12} wrap="nowrap" c="var(--mantine-primary-color-filled)">
          <SparkleIcon size={20} />
          <Text component="h2" fz={16} fw={600} m={0} c="var(--mantine-color-text)">
            {t('home.whatsNew.title', { version: WHATS_NEW_VERSION })}
          </Text>
        </Group>
        <ActionIcon variant="subtle" color="gray" size="sm" aria-label={t('home.whatsNew.closeLabel')} onClick={dismiss}>
          <CrossIcon size={16} />
        </ActionIcon>
      </Group>
      <Box component="ul" mt={12} mb={0} pl={20} style={{ display: 'flex', flexDirection: 'column', gap: 8 }}>
        {WHATS_NEW_FEATURES.map((key) => (
          <Text component="li" key={key} fz={14} c="dimmed">
            {t(key)}
          </Text>
        ))}
      </Box>
    </Box>
  );
}
