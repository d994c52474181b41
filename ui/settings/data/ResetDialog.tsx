// The confirmation of a factory reset: Delete All on the left, Cancel on the right. Delete All is
// held from its first click until the dialog opens again, so that a second click resets nothing
// more.
import { Button, Group, Modal, Stack, Text, Tooltip } from '@mantine/core';
import { useTranslation } from '../../i18n';
import { WarningIcon } from '../../widgets/icons';
import { useOneClickAction } from '../../widgets/useOneClickAction';

export interface ResetDialogProps {
  opened: boolean;
  onClose: () => void;
  /** Closes the dialog and resets. */
  onConfirm: () => Promise<void>;
}

export function ResetDialog({ opened, onClose, onConfirm }: ResetDialogProps) {
  const { t } = useTranslation();
  const resetting = useOneClickAction({ opened });
  return (
    <Modal opened={opened} onClose={onClose} size={380} title={t('settings.data.clearDialogTitle')} centered>
      <Stack gap="md" data-testid="data-reset-dialog">
        <Group gap="sm" wrap="nowrap" align="flex-start">
          <Text c="red.7" component="span">
            <WarningIcon size={20} />
          </Text>
          <Text size="sm">{t('settings.data.clearDialogBody')}</Text>
        </Group>
        <Group justify="space-between">
          <Tooltip label={t('settings.data.dataTooltips.clearDialogConfirm')}>
            <Button variant="outline" color="red" loading={resetting.busy} data-testid="data-reset-confirm" onClick={() => void resetting.run(onConfirm)}>
              {t('settings.data.clearDialogConfirm')}
            </Button>
          </Tooltip>
          <Button variant="default" disabled={resetting.busy} data-testid="data-reset-cancel" onClick={onClose}>
            {t('settings.data.cancel')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
