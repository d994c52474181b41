// Asks before something is deleted: a warning, the consequence, and Cancel beside a red Delete.
// It can always be dismissed. Delete is held from its first click until the dialog opens again,
// so that a second click while the dialog fades out deletes nothing more; a deletion that failed
// gives it back. The test ids are the given prefix with -dialog, -body, -cancel and -confirm.
import { Button, Group, Modal, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { WarningIcon } from './icons';
import { useOneClickAction, type OneClickWork } from './useOneClickAction';

export interface ConfirmDeleteDialogProps {
  opened: boolean;
  title: string;
  body: string;
  testIdPrefix: string;
  /** Deletes and closes the dialog; answers false when the deletion failed (and was told). */
  onConfirm: OneClickWork;
  onCancel: () => void;
}

const DANGER = '#b10e1c';

export function ConfirmDeleteDialog({ opened, title, body, testIdPrefix, onConfirm, onCancel }: ConfirmDeleteDialogProps) {
  const { t } = useTranslation();
  const deleting = useOneClickAction({ opened });
  return (
    <Modal opened={opened} onClose={onCancel} size={380} title={title}>
      <div data-testid={`${testIdPrefix}-dialog`}>
        <Group gap={8} mt={8} wrap="nowrap" align="flex-start">
          <WarningIcon size={20} color={DANGER} />
          <Text fz={14} data-testid={`${testIdPrefix}-body`}>
            {body}
          </Text>
        </Group>
        <Group justify="flex-end" gap={8} mt={16}>
          <Button variant="default" onClick={onCancel} data-testid={`${testIdPrefix}-cancel`}>
            {t('settings.buttons.cancel')}
          </Button>
          <Button
            variant="default"
            styles={{ root: { color: DANGER, borderColor: '#eeacb2' } }}
            disabled={deleting.busy}
            loading={deleting.busy}
            onClick={() => void deleting.run(onConfirm)}
            data-testid={`${testIdPrefix}-confirm`}
          >
            {t('settings.buttons.delete')}
          </Button>
        </Group>
      </div>
    </Modal>
  );
}
