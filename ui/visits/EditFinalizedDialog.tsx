// Asks before a final item is opened for editing.
import { Button, Group, Modal, Text } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';

export interface EditFinalizedDialogProps {
  opened: boolean;
  onClose: () => void;
  onConfirm: () => void;
}

export const EditFinalizedDialog = memo(function EditFinalizedDialog({ opened, onClose, onConfirm }: EditFinalizedDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal opened={opened} onClose={onClose} title={t('sessions.editFinalizedTitle')} size={360} centered data-testid="edit-finalized-dialog">
      <Text size="sm">{t('sessions.editFinalizedBody')}</Text>
      <Group justify="flex-end" gap={8} mt={16}>
        <Button variant="default" onClick={onClose} data-testid="edit-finalized-cancel">
          {t('sessions.finishCheckoutCancel')}
        </Button>
        <Button onClick={onConfirm} data-testid="edit-finalized-confirm">
          {t('common.edit')}
        </Button>
      </Group>
    </Modal>
  );
});
