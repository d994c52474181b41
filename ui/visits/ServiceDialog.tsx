// Creates or edits an entry of the service catalogue. It is a real form: the webview's own check
// refuses an empty name before the dialog sees the submission; a name of blanks is then refused
// with "Required", and a price that is no amount of euro (negative, letters, more than two
// decimals) with the price's error text. The price is a text entry, since the webview's number
// entry reports "25,5" as empty. From the submission until the dialog has gone (the owner's write
// and the dialog's fading out after it) both buttons are disabled and the dialog cannot be
// dismissed; a failed write is told and leaves it open with its entries.
import { Button, Group, Modal, NativeSelect, SimpleGrid, Stack, Text } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { useEffect, useState, type FormEvent } from 'react';
import type { Service } from '../data';
import { useTranslation } from '../i18n';
import { FITTING_DIALOG } from '../widgets/fittingDialog';
import { PlusIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { useRevealFirstError } from '../widgets/useRevealFirstError';
import { useModuleEnabled } from '../shell/api/useModuleEnabled';
import { priceFromText } from './priceFromText';
import { draftFromService, durationChoices, submittedValues, type ServiceDraft, type ServiceFormValues } from './serviceForm';
import { ServiceIconPicker } from './ServiceIconPicker';

export interface ServiceDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The entry to edit, or null to create one. */
  service: Service | null;
  /** Stores the values; a rejection is told, and leaves the dialog open. */
  onSubmit: (values: ServiceFormValues) => Promise<void>;
}

const KIND_OPTIONS = [
  { value: 'simple', labelKey: 'settings.services.typeSimple' },
  { value: 'consultation', labelKey: 'settings.services.typeConsultation' },
  { value: 'pediatric', labelKey: 'settings.services.typePediatric' },
];

const FORM_STYLE = { display: 'flex', flexDirection: 'column', flex: '1 1 auto', minHeight: 0 } as const;
const FIELDS_STYLE = {
  flex: '0 1 auto',
  minHeight: 0,
  overflowY: 'auto',
  marginRight: 'calc(-1 * var(--mb-padding, var(--mantine-spacing-md)))',
  paddingRight: 'var(--mb-padding, var(--mantine-spacing-md))',
} as const;

export function ServiceDialog({ open, onOpenChange, service, onSubmit }: ServiceDialogProps) {
  const { t } = useTranslation();
  const pediatrics = useModuleEnabled('pediatrics');
  const [draft, setDraft] = useState<ServiceDraft>(() => draftFromService(service));
  const [showErrors, setShowErrors] = useState(false);
  const storing = useOneClickAction({ opened: open });
  const saving = storing.busy;
  const creating = service === null;
  const errors = useRevealFirstError<HTMLFormElement>();

  useEffect(() => {
    if (!open) return;
    setDraft(draftFromService(service));
    setShowErrors(false);
  }, [open, service]);

  const change = (part: Partial<ServiceDraft>) => setDraft((current) => ({ ...current, ...part }));
  // The pediatric kind is offered only while its module is on; a choice of it made before the
  // module went off is not handed on behind the list's back.
  const kinds = KIND_OPTIONS.filter((kind) => kind.value !== 'pediatric' || pediatrics);
  const captureKind = kinds.some((kind) => kind.value === draft.captureKind) ? draft.captureKind : 'simple';

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (saving) return;
    setShowErrors(true);
    const values = submittedValues({ ...draft, captureKind });
    if (!values) {
      errors.reveal();
      return;
    }
    void storing.run(
      async () => {
        await onSubmit(values);
        onOpenChange(false);
      },
      (error) => tellWriteFailed('services', creating ? 'sessions.messages.addServiceError' : 'sessions.messages.saveServiceError', error),
    );
  };

  const close = () => {
    if (!saving) onOpenChange(false);
  };

  return (
    <Modal
      opened={open}
      onClose={close}
      closeOnEscape={!saving}
      closeOnClickOutside={!saving}
      size={460}
      title={creating ? t('settings.services.createTitle') : t('settings.services.editTitle')}
      styles={FITTING_DIALOG}
    >
      {/* On a short window the fields scroll between the title and the buttons, which stay in
          view; the fields' box reaches into the body's padding so its scrollbar lies beside them. */}
      <form ref={errors.ref} onSubmit={submit} data-testid="service-dialog" style={FORM_STYLE}>
        <Stack gap={12} style={FIELDS_STYLE} data-testid="service-dialog-fields">
          <OneLineInput
            label={t('settings.services.name')}
            placeholder={t('settings.services.namePlaceholder')}
            required
            data-autofocus
            value={draft.name}
            onChange={(event) => change({ name: event.currentTarget.value })}
            error={showErrors && draft.name.trim() === '' ? t('scheduleVisit.required') : undefined}
            data-testid="service-dialog-name"
          />
          <ServiceIconPicker
            icon={draft.icon}
            color={draft.color}
            onIconChange={(icon) => change({ icon })}
            onColorChange={(color) => change({ color })}
            iconLabel={t('settings.services.icon')}
            colorLabel={t('settings.services.color')}
          />
          <SimpleGrid cols={2} spacing={12}>
            <OneLineInput
              label={t('settings.services.price')}
              placeholder={t('settings.services.pricePlaceholder')}
              inputMode="decimal"
              autoComplete="off"
              leftSection={<Text fz={14}>€</Text>}
              value={draft.priceText}
              onChange={(event) => change({ priceText: event.currentTarget.value })}
              error={showErrors && priceFromText(draft.priceText) === null ? t('settings.services.priceInvalid') : undefined}
              errorProps={{ 'data-testid': 'service-dialog-price-error' }}
              data-testid="service-dialog-price"
            />
            <NativeSelect
              label={t('settings.services.duration')}
              value={String(draft.durationMinutes)}
              onChange={(event) => change({ durationMinutes: Number(event.currentTarget.value) })}
              data={durationChoices(draft.durationMinutes).map((minutes) => ({ value: String(minutes), label: `${minutes} min` }))}
              data-testid="service-dialog-duration"
            />
          </SimpleGrid>
          {creating && (
            <NativeSelect
              label={t('settings.services.type')}
              value={captureKind}
              onChange={(event) => change({ captureKind: event.currentTarget.value })}
              data={kinds.map((kind) => ({ value: kind.value, label: t(kind.labelKey) }))}
              data-testid="service-dialog-type"
            />
          )}
        </Stack>
        <Group justify="flex-end" gap={8} pt={16} style={{ flexShrink: 0 }}>
          <Button type="button" variant="default" disabled={saving} onClick={close} data-testid="service-dialog-cancel">
            {t('settings.buttons.cancel')}
          </Button>
          <Button
            type="submit"
            disabled={saving}
            loading={saving}
            leftSection={creating ? <PlusIcon size={16} /> : undefined}
            data-testid="service-dialog-submit"
          >
            {creating ? t('settings.services.add') : t('settings.buttons.save')}
          </Button>
        </Group>
      </form>
    </Modal>
  );
}
