// The settings screen's sub-navigation: the title, then one button per section, the shown one
// marked as the current page.
import { Box, Button, Stack, Title } from '@mantine/core';
import { useTranslation } from '../i18n';
import { SETTINGS_SECTIONS, type SettingsSectionId } from './sections';

export function SettingsNav({ shown, onSelect }: { shown: SettingsSectionId; onSelect: (id: SettingsSectionId) => void }) {
  const { t } = useTranslation();
  return (
    <Box
      component="nav"
      p="md"
      style={{ width: 220, flexShrink: 0, height: '100%', overflowY: 'auto', borderRight: '1px solid var(--mantine-color-default-border)', boxSizing: 'border-box' }}
    >
      <Title order={1} fw={700} fz={18} mb="md">
        {t('settings.title')}
      </Title>
      <Stack gap={4}>
        {SETTINGS_SECTIONS.map(({ id, labelKey }) => {
          const current = id === shown;
          return (
            <Button
              key={id}
              data-testid={`settings-nav-${id}`}
              aria-current={current ? 'page' : undefined}
              variant={current ? 'filled' : 'subtle'}
              color={current ? undefined : 'gray'}
              fullWidth
              justify="flex-start"
              radius={8}
              fz={14}
              fw={current ? 600 : 400}
              // Longer labels (in Albanian) wrap inside the fixed column instead of being cut.
              h="auto"
              mih={36}
              py={6}
              styles={{ label: { whiteSpace: 'normal', textAlign: 'left', overflow: 'visible', lineHeight: 1.3 } }}
              onClick={() => onSelect(id)}
            >
              {t(labelKey)}
            </Button>
          );
        })}
      </Stack>
    </Box>
  );
}
