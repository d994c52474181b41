// Confirms taking a service out of the catalogue. Visits that used it keep their own copy.
import { useTranslation } from '../i18n';
import { ConfirmDeleteDialog } from '../widgets/ConfirmDeleteDialog';
import { useLastShown } from '../widgets/useLastShown';
import type { OneClickWork } from '../widgets/useOneClickAction';

export interface DeleteServiceDialogProps {
  /** The name of the service awaiting deletion, or null when none does. */
  name: string | null;
  /** Deletes it; answers false when that failed (and was told). */
  onConfirm: OneClickWork;
  onCancel: () => void;
}

export function DeleteServiceDialog({ name, onConfirm, onCancel }: DeleteServiceDialogProps) {
  const { t } = useTranslation();
  const shownName = useLastShown(name, name !== null);
  return (
    <ConfirmDeleteDialog
      opened={name !== null}
      title={t('settings.services.deleteTitle')}
      body={t('settings.services.deleteBody', { name: shownName ?? '' })}
      testIdPrefix="delete-service"
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}
