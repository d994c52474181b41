// One service of the visit detail: its label on the left; on the right its price when not zero,
// the print button of a final consultation or pediatric checkup, Remove while the visit is open
// and Open. The tooltips are also the buttons' accessible names.
import { Button, Group, Paper, Text, Tooltip } from '@mantine/core';
import type { Session, SessionService } from '../data';
import { useTranslation } from '../i18n';
import { PediatricPrintButton } from '../pediatric/PediatricPrintButton';
import { ArrowRightIcon, PrinterIcon, TrashIcon } from '../widgets/icons';
import { formatAmount } from './formatAmount';
import { ServiceItemLabel } from './ServiceItemLabel';

export interface SessionItemCardProps {
  visit: Session;
  item: SessionService;
  ended: boolean;
  printing: boolean;
  removeHovered: boolean;
  onPrint: (item: SessionService) => void;
  onRemove: (item: SessionService) => void;
  onRemoveHover: (itemId: number | null) => void;
  onOpen: (itemId: number) => void;
}

const DANGER = '#b10e1c';

export function SessionItemCard(props: SessionItemCardProps) {
  const { visit, item, ended, printing, removeHovered, onPrint, onRemove, onRemoveHover, onOpen } = props;
  const { t } = useTranslation();
  const final = item.status === 'final';
  return (
    <Paper withBorder p={12} data-testid="visit-item" data-item-id={item.id}>
      {/* The two ends stay on one line: the label gives up width and wraps. */}
      <Group justify="space-between" gap={8} wrap="nowrap">
        <ServiceItemLabel item={item} />
        <Group gap={8} wrap="nowrap" ml="auto">
          {item.price !== 0 && item.price !== null && (
            <Text fz={14} data-testid="visit-item-price">
              {formatAmount(item.price)}
            </Text>
          )}
          {final && item.kind === 'consultation' && (
            <Tooltip label={t('common.printTooltip')}>
              <Button
                variant="subtle"
                size="md"
                leftSection={<PrinterIcon size={16} />}
                aria-label={t('common.printTooltip')}
                disabled={printing}
                onClick={() => onPrint(item)}
                data-testid="visit-item-print"
              >
                {t('common.print')}
              </Button>
            </Tooltip>
          )}
          {final && item.kind === 'pediatric' && (
            <PediatricPrintButton
              session={{ patientName: visit.patientName, phone: visit.phone, patientId: visit.patientId }}
              item={{ formData: item.formData, createdAt: item.createdAt }}
            />
          )}
          {!ended && (
            <Tooltip label={t('sessions.tooltips.removeService')}>
              <Button
                variant="subtle"
                size="md"
                leftSection={<TrashIcon size={16} color={removeHovered ? DANGER : undefined} />}
                aria-label={t('sessions.tooltips.removeService')}
                onMouseEnter={() => onRemoveHover(item.id)}
                onMouseLeave={() => onRemoveHover(null)}
                onClick={() => onRemove(item)}
                data-testid="visit-item-remove"
              >
                {t('sessions.removeService')}
              </Button>
            </Tooltip>
          )}
          <Tooltip label={t('sessions.tooltips.openService')}>
            <Button
              size="md"
              leftSection={<ArrowRightIcon size={16} />}
              aria-label={t('sessions.tooltips.openService')}
              onClick={() => onOpen(item.id)}
              data-testid="visit-item-open"
            >
              {t('sessions.openService')}
            </Button>
          </Tooltip>
        </Group>
      </Group>
    </Paper>
  );
}
