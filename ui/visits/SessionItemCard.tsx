// One service of the visit detail: its label on the left; on the right its price when not zero,
// the print button of a final consultation or pediatric checkup, Remove while the visit is open
// and Open. Each button is named by its visible text; its tooltip's longer wording is its
// description (HoverTooltip).
import { Button, Group, Paper, Text } from '@mantine/core';
import type { Session, SessionService } from '../data';
import { useTranslation } from '../i18n';
import { PediatricPrintButton } from '../pediatric/PediatricPrintButton';
import { HoverTooltip } from '../widgets/HoverTooltip';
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
            <HoverTooltip label={t('common.printTooltip')}>
              <Button
                variant="subtle"
                size="md"
                leftSection={<PrinterIcon size={16} />}
                disabled={printing}
                onClick={() => onPrint(item)}
                data-testid="visit-item-print"
              >
                {t('common.print')}
              </Button>
            </HoverTooltip>
          )}
          {final && item.kind === 'pediatric' && (
            <PediatricPrintButton
              session={{ patientName: visit.patientName, phone: visit.phone, patientId: visit.patientId }}
              item={{ formData: item.formData, createdAt: item.createdAt }}
            />
          )}
          {!ended && (
            <HoverTooltip label={t('sessions.tooltips.removeService')}>
              <Button
                variant="subtle"
                size="md"
                leftSection={<TrashIcon size={16} color={removeHovered ? DANGER : undefined} />}
                onMouseEnter={() => onRemoveHover(item.id)}
                onMouseLeave={() => onRemoveHover(null)}
                onClick={() => onRemove(item)}
                data-testid="visit-item-remove"
              >
                {t('sessions.removeService')}
              </Button>
            </HoverTooltip>
          )}
          <HoverTooltip label={t('sessions.tooltips.openService')}>
            <Button
              size="md"
              leftSection={<ArrowRightIcon size={16} />}
              onClick={() => onOpen(item.id)}
              data-testid="visit-item-open"
            >
              {t('sessions.openService')}
            </Button>
          </HoverTooltip>
        </Group>
      </Group>
    </Paper>
  );
}
