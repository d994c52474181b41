// The add, edit and rename dialogs of the vaccine schedule editor: a vaccine name, a dose number
// and a due age, each field present only where the dialog asks for it. From Save until the dialog
// has gone (its write, and its fading out after a write that went through) the dialog cannot be
// dismissed and its buttons are disabled.
import { Button, Group, Modal, Stack } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { useTranslation } from '../i18n';
import { useOneClickAction, type OneClickWork } from '../widgets/useOneClickAction';

export interface ScheduleField {
  value: string;
  onChange: (text: string) => void;
}

export interface ScheduleFormDialogProps {
  opened: boolean;
  title: string;
  name?: ScheduleField;
  doseNumber?: ScheduleField;
  dueMonths?: ScheduleField;
  /** Stores the entries and closes the dialog; answers false when nothing was stored. */
  onSave: OneClickWork;
  onCancel: () => void;
}

export function ScheduleFormDialog({ opened, title, name, doseNumber, dueMonths, onSave, onCancel }: ScheduleFormDialogProps) {
  const { t } = useTranslation();
  const storing = useOneClickAction({ opened });
  const saving = storing.busy;
  const close = () => {
    if (!saving) onCancel();
  };
  const nameEmpty = name !== undefined && name.value.trim() === '';
  return (
    <Modal opened={opened} onClose={close} size={380} title={title} closeOnEscape={!saving} closeOnClickOutside={!saving} withCloseButton={!saving}>
      {/* The editor reads the fields itself ("2.7" is 2, a bad value stops the save silently), so
          the webview's own check of the number fields, which would refuse 2.7, is off. */}
      <form
        noValidate
        data-testid="schedule-dialog"
        onSubmit={(event) => {
          event.preventDefault();
          void storing.run(onSave);
        }}
      >
        <Stack gap={12} mt={8}>
          {name && (
            <OneLineInput
              label={t('pediatric.settings.vaccineName')}
              value={name.value}
              onChange={(event) => name.onChange(event.currentTarget.value)}
              disabled={saving}
              data-autofocus
              data-testid="schedule-dialog-name"
            />
          )}
          {doseNumber && (
            <OneLineInput
              type="number"
              min={1}
              label={t('pediatric.settings.doseNumber')}
              value={doseNumber.value}
              onChange={(event) => doseNumber.onChange(event.currentTarget.value)}
              disabled={saving}
              data-testid="schedule-dialog-dose"
            />
          )}
          {dueMonths && (
            <OneLineInput
              type="number"
              min={0}
              label={t('pediatric.settings.dueMonths')}
              description={t('pediatric.settings.dueMonthsHint')}
              inputWrapperOrder={['label', 'input', 'description']}
              value={dueMonths.value}
              onChange={(event) => dueMonths.onChange(event.currentTarget.value)}
              disabled={saving}
              data-testid="schedule-dialog-due"
            />
          )}
        </Stack>
        <Group justify="flex-end" gap={8} mt={16}>
          <Button variant="default" onClick={close} disabled={saving} data-testid="schedule-dialog-cancel">
            {t('settings.buttons.cancel')}
          </Button>
          <Button type="submit" disabled={saving || nameEmpty} data-testid="schedule-dialog-save">
            {t('settings.buttons.save')}
          </Button>
        </Group>
      </form>
    </Modal>
  );
}
