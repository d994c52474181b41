// Confirms taking a service out of the catalogue. Visits that used it keep their own copy.
import { useTranslation } from '../i18n';
import { ConfirmDeleteDialog } from '../widgets/ConfirmDeleteDialog';

export interface DeleteServiceDialogProps {
  /** The name of the service awaiting deletion, or null when none does. */
  name: string | null;
  onConfirm: () => void;
  onCancel: () => void;
}

export function DeleteServiceDialog({ name, onConfirm, onCancel }: DeleteServiceDialogProps) {
  const { t } = useTranslation();
  return (
    <ConfirmDeleteDialog
      opened={name !== null}
      title={t('settings.services.deleteTitle')}
      body={t('settings.services.deleteBody', { name: name ?? '' })}
      testIdPrefix="delete-service"
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}
