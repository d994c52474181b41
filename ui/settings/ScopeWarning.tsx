// The row that says a switched-on Google feature lacks its permission, with the button that asks
// for the consent again. Both feature blocks show the same row and share its busy flag.
import { Button, Group, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { WarningIcon } from '../widgets/icons';

export function ScopeWarning({ feature, granting, onGrant }: { feature: 'calendar' | 'drive'; granting: boolean; onGrant: () => void }) {
  const { t } = useTranslation();
  return (
    <Group gap="sm" align="center" wrap="nowrap" data-testid={`google-scope-warning-${feature}`}>
      <WarningIcon size={16} color="var(--mantine-color-yellow-7)" />
      <Text size="sm" c="yellow.7" style={{ flex: 1 }}>
        {t('settings.google.scopeMissing')}
      </Text>
      {/* The text wraps; the button keeps its whole label. */}
      <Button size="xs" variant="outline" style={{ flexShrink: 0 }} data-testid={`google-grant-${feature}`} disabled={granting} onClick={onGrant}>
        {granting ? t('settings.google.grantingAccess') : t('settings.google.grantAccessButton')}
      </Button>
    </Group>
  );
}
