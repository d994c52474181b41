// The left side of a visit's service wherever it is listed: its name, a draft badge, a badge for a
// consultation (pediatric and simple services get none) and, when not empty, its summary: the start
// of it, for a note of any length, whose whole the service's own form shows.
import { Badge, Group, Text } from '@mantine/core';
import type { SessionService } from '../data';
import { useTranslation } from '../i18n';
import { shownStartOf } from '../widgets/shownStart';
import { itemSummary } from './itemSummary';

export function ServiceItemLabel({ item }: { item: SessionService }) {
  const { t } = useTranslation();
  const start = shownStartOf(itemSummary(item));
  const summary = start.more ? `${start.text}…` : start.text;
  return (
    <div style={{ minWidth: 0 }}>
      <Group gap={4}>
        <Text fw={600} data-testid="service-item-name">
          {item.name}
        </Text>
        {item.status === 'draft' && (
          <Badge size="sm" variant="light" color="yellow" tt="none" style={{ flexShrink: 0 }} data-testid="service-item-draft">
            {t('sessions.draft')}
          </Badge>
        )}
        {item.kind === 'consultation' && (
          <Badge size="sm" variant="light" color="blue" tt="none" style={{ flexShrink: 0 }} data-testid="service-item-kind">
            {t('settings.services.consultationTag')}
          </Badge>
        )}
      </Group>
      {summary !== '' && (
        <Text fz={12} c="#616161" style={{ overflowWrap: 'anywhere' }} data-testid="service-item-summary">
          {summary}
        </Text>
      )}
    </div>
  );
}
