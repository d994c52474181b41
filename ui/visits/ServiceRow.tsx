// One entry of the service catalogue in the settings: its tile, name, kind tag, length and, when
// it is not zero, its price, with the buttons that edit and delete it. The details and buttons
// keep their width; when the row is too narrow for them beside a readable name (larger text, a
// narrow window), they move under the name, to the right.
import { ActionIcon, Badge, Button, Text } from '@mantine/core';
import type { Service } from '../data';
import { useTranslation } from '../i18n';
import { TrashIcon } from '../widgets/icons';
import { formatAmount } from './formatAmount';
import classes from './ServiceRow.module.css';
import { ServiceIconTile } from './ServiceIconTile';
import { SERVICE_KIND_TAGS } from './serviceKindTags';

export interface ServiceRowProps {
  service: Service;
  onEdit: (service: Service) => void;
  onDelete: (service: Service) => void;
}

export function ServiceRow({ service, onEdit, onDelete }: ServiceRowProps) {
  const { t } = useTranslation();
  const tag = SERVICE_KIND_TAGS[service.captureKind];
  return (
    <div className={classes.row} data-testid="service-row" data-service-id={service.id}>
      <ServiceIconTile icon={service.icon} color={service.color} size={28} />
      <Text fz={14} className={classes.name} data-testid="service-row-name">
        {service.name}
      </Text>
      <div className={classes.details}>
        {tag && (
          <Badge size="sm" variant="light" tt="none" data-testid="service-row-tag">
            {t(tag)}
          </Badge>
        )}
        <Text fz={12} c="dimmed" ta="right" miw={52} data-testid="service-row-duration">
          {service.durationMinutes} min
        </Text>
        {service.price !== 0 && (
          <Text fz={14} fw={600} c="#424242" ta="right" miw={64} data-testid="service-row-price">
            {formatAmount(service.price)}
          </Text>
        )}
        <Button size="xs" variant="subtle" onClick={() => onEdit(service)} data-testid="service-row-edit">
          {t('settings.buttons.edit')}
        </Button>
        <ActionIcon
          size="sm"
          variant="subtle"
          aria-label={t('settings.buttons.delete')}
          onClick={() => onDelete(service)}
          data-testid="service-row-delete"
        >
          <TrashIcon size={16} />
        </ActionIcon>
      </div>
    </div>
  );
}
