// Confirms the removal of a visit's service. From the first click on Remove until the dialog has
// gone (`removing`) its buttons are disabled and it cannot be dismissed.
import { Button, Group, Modal, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { WarningIcon } from '../widgets/icons';
import { useLastShown } from '../widgets/useLastShown';

export interface RemoveServiceDialogProps {
  name: string | null;
  removing: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

const DANGER = '#b10e1c';

export function RemoveServiceDialog({ name, removing, onConfirm, onCancel }: RemoveServiceDialogProps) {
  const { t } = useTranslation();
  const shownName = useLastShown(name, name !== null);
  return (
    <Modal
      opened={name !== null}
      onClose={() => {
        if (!removing) onCancel();
      }}
      size={380}
      title={t('sessions.removeServiceTitle')}
    >
      <div data-testid="remove-service-dialog">
        <Group gap={8} mt={8} wrap="nowrap" align="flex-start">
          <WarningIcon size={20} color={DANGER} />
          <Text fz={14} data-testid="remove-service-body">
            {t('sessions.removeServiceBody', { name: shownName ?? '' })}
          </Text>
        </Group>
        <Group justify="space-between" mt={16}>
          <Button
            variant="default"
            styles={{ root: { color: DANGER, borderColor: '#eeacb2' } }}
            disabled={removing}
            loading={removing}
            onClick={onConfirm}
            data-testid="remove-service-confirm"
          >
            {t('sessions.removeService')}
          </Button>
          <Button variant="default" disabled={removing} onClick={onCancel} data-testid="remove-service-cancel">
            {t('sessions.finishCheckoutCancel')}
          </Button>
        </Group>
      </div>
    </Modal>
  );
}
