// Asks for the day of a visit dated in the past. The date boxes report a date only when it is
// complete, real, not after today and at most 120 years back, so Start visit stays disabled for
// anything else.
import { Button, Group, Input, Modal } from '@mantine/core';
import { useTranslation } from '../i18n';
import { useDialogMount } from '../widgets/useDialogMount';
import { DateOfBirthInput } from './DateOfBirthInput';

export interface BackdateVisitDialogProps {
  opened: boolean;
  /** YYYY-MM-DD, or empty while no valid date is chosen. */
  date: string;
  starting: boolean;
  onDateChange: (date: string) => void;
  onClose: () => void;
  onConfirm: () => void;
}

export function BackdateVisitDialog({ opened, date, starting, onDateChange, onClose, onConfirm }: BackdateVisitDialogProps) {
  const { t } = useTranslation();
  const dialog = useDialogMount(opened);
  if (!dialog.mounted) return null;
  return (
    <Modal opened={dialog.opened} onClose={onClose} size={420} title={t('sessions.backdateVisit')}>
      <div data-testid="backdate-dialog">
        <Input.Wrapper labelElement="div" label={t('sessions.backdateVisitDate')}>
          <DateOfBirthInput value={date} onChange={onDateChange} />
        </Input.Wrapper>
        <Group justify="flex-end" mt={16}>
          <Button variant="default" onClick={onClose} data-testid="backdate-cancel">
            {t('sessions.finishCheckoutCancel')}
          </Button>
          <Button disabled={date === '' || starting} onClick={onConfirm} data-testid="backdate-confirm">
            {t('sessions.backdateVisitConfirm')}
          </Button>
        </Group>
      </div>
    </Modal>
  );
}
