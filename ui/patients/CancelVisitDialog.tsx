import { Button, Group, Modal, Stack, Text, Tooltip } from '@mantine/core';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { useDialogMount } from '../widgets/useDialogMount';
import { useLastShown } from '../widgets/useLastShown';
import { VisitWhen } from './VisitWhen';

export interface CancelVisitDialogProps {
  opened: boolean;
  /** The appointment to cancel, when it is among the loaded visits. */
  visit: Session | null;
  cancelling: boolean;
  onKeep: () => void;
  onConfirm: () => void;
}

export function CancelVisitDialog({ opened, visit, cancelling, onKeep, onConfirm }: CancelVisitDialogProps) {
  const { t } = useTranslation();
  const dialog = useDialogMount(opened);
  const shownVisit = useLastShown(visit, opened);
  if (!dialog.mounted) return null;
  return (
    <Modal opened={dialog.opened} onClose={onKeep} size={360} title={t('patientDetail.cancelVisitTitle')} centered>
      <Stack gap="md" data-testid="cancel-visit-dialog">
        <Text size="sm">{t('patientDetail.cancelVisitConfirm')}</Text>
        {shownVisit?.scheduledAt && <VisitWhen visit={shownVisit} />}
        <Group justify="flex-end" gap={8}>
          <Tooltip label={t('patientDetail.tooltips.keepAppointment')}>
            <Button variant="default" disabled={cancelling} onClick={onKeep} data-testid="cancel-visit-keep">
              {t('patientDetail.keepAppointment')}
            </Button>
          </Tooltip>
          <Tooltip label={t('patientDetail.tooltips.cancelVisit')}>
            <Button variant="outline" color="red" disabled={cancelling} onClick={onConfirm} data-testid="cancel-visit-confirm">
              {cancelling ? t('scheduleVisit.buttons.cancelling') : t('scheduleVisit.buttons.cancelVisit')}
            </Button>
          </Tooltip>
        </Group>
      </Stack>
    </Modal>
  );
}
