// Confirms taking a dose or a whole vaccine out of the schedule. Doses already recorded for
// patients stay as they are. It can always be dismissed.
import { Button, Group, Modal, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { WarningIcon } from '../shell/icons';

export interface ScheduleDeleteDialogProps {
  opened: boolean;
  title: string;
  body: string;
  onConfirm: () => void;
  onCancel: () => void;
}

const DANGER = '#b10e1c';

export function ScheduleDeleteDialog({ opened, title, body, onConfirm, onCancel }: ScheduleDeleteDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal opened={opened} onClose={onCancel} size={380} title={title}>
      <div data-testid="schedule-delete-dialog">
        <Group gap={8} mt={8} wrap="nowrap" align="flex-start">
          <WarningIcon size={20} color={DANGER} />
          <Text fz={14} data-testid="schedule-delete-body">
            {body}
          </Text>
        </Group>
        <Group justify="flex-end" gap={8} mt={16}>
          <Button variant="default" onClick={onCancel} data-testid="schedule-delete-cancel">
            {t('settings.buttons.cancel')}
          </Button>
          <Button
            variant="default"
            styles={{ root: { color: DANGER, borderColor: '#eeacb2' } }}
            onClick={onConfirm}
            data-testid="schedule-delete-confirm"
          >
            {t('settings.buttons.delete')}
          </Button>
        </Group>
      </div>
    </Modal>
  );
}
