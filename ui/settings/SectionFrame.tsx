// A settings section's frame: its label as a heading above one card. The card is as tall as its
// content, so a short section is not a tall empty box, and at most the rest of the pane, where it
// scrolls by itself. A section with actions (a Save row) keeps them at the card's bottom, in view,
// while only its fields scroll above them.
import { Card, Stack, Title } from '@mantine/core';
import type { ReactNode } from 'react';
import { useTranslation } from '../i18n';

/** The fields' scrolling box reaches out to the card's edges, so that its scrollbar lies over
 *  the card's padding as the card's own would, not over the fields. */
const SCROLLING_FIELDS = {
  flex: '0 1 auto',
  minHeight: 0,
  overflowY: 'auto',
  margin: 'calc(-1 * var(--card-padding)) calc(-1 * var(--card-padding)) 0',
  padding: 'var(--card-padding) var(--card-padding) 0',
} as const;

export function SectionFrame({
  titleKey,
  above,
  actions,
  children,
}: {
  titleKey: string;
  above?: ReactNode;
  actions?: ReactNode;
  children?: ReactNode;
}) {
  const { t } = useTranslation();
  return (
    <Stack gap="md" style={{ flex: 1, minHeight: 0 }}>
      <Title order={3} fw={600} data-testid="settings-section-title">
        {t(titleKey)}
      </Title>
      {above}
      {actions === undefined ? (
        <Card withBorder radius="md" padding="lg" style={{ flex: '0 1 auto', minHeight: 0, overflowY: 'auto' }} data-testid="settings-section-card">
          {children}
        </Card>
      ) : (
        <Card withBorder radius="md" padding="lg" style={{ flex: '0 1 auto', minHeight: 0, overflow: 'hidden' }} data-testid="settings-section-card">
          <div style={SCROLLING_FIELDS} data-testid="settings-section-fields">
            {children}
          </div>
          <div style={{ flexShrink: 0 }} data-testid="settings-section-actions">
            {actions}
          </div>
        </Card>
      )}
    </Stack>
  );
}
