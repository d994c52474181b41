// Confirms taking a service out of the catalogue. Visits that used it keep their own copy.
import { Button, Group, Modal, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { WarningIcon } from '../shell/icons';

export interface DeleteServiceDialogProps {
  /** The name of the service awaiting deletion, or null when none does. */
  name: string | null;
  onConfirm: () => void;
  onCancel: () => void;
}

const DANGER = '#b10e1c';

export function DeleteServiceDialog({ name, onConfirm, onCancel }: DeleteServiceDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal opened={name !== null} onClose={onCancel} size={380} title={t('settings.services.deleteTitle')}>
      <div data-testid="delete-service-dialog">
        <Group gap={8} mt={8} wrap="nowrap" align="flex-start">
          <WarningIcon size={20} color={DANGER} />
          <Text fz={14} data-testid="delete-service-body">
            {t('settings.services.deleteBody', { name: name ?? '' })}
          </Text>
        </Group>
        <Group justify="flex-end" gap={8} mt={16}>
          <Button variant="default" onClick={onCancel} data-testid="delete-service-cancel">
            {t('settings.buttons.cancel')}
          </Button>
          <Button
            variant="default"
            styles={{ root: { color: DANGER, borderColor: '#eeacb2' } }}
            onClick={onConfirm}
            data-testid="delete-service-confirm"
          >
            {t('settings.buttons.delete')}
          </Button>
        </Group>
      </div>
    </Modal>
  );
}
