// A settings section's frame: its label as a heading above one card. The card is as tall as its
// content, so a short section is not a tall empty box, and at most the rest of the pane, where it
// scrolls by itself.
import { Card, Stack, Title } from '@mantine/core';
import type { ReactNode } from 'react';
import { useTranslation } from '../i18n';

export function SectionFrame({ titleKey, above, children }: { titleKey: string; above?: ReactNode; children?: ReactNode }) {
  const { t } = useTranslation();
  return (
    <Stack gap="md" style={{ flex: 1, minHeight: 0 }}>
      <Title order={3} fw={600} data-testid="settings-section-title">
        {t(titleKey)}
      </Title>
      {above}
      <Card withBorder radius="md" padding="lg" style={{ flex: '0 1 auto', minHeight: 0, overflowY: 'auto' }} data-testid="settings-section-card">
        {children}
      </Card>
    </Stack>
  );
}
