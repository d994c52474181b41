// The capture form of one visit item: its findings (a consultation, a pediatric checkup or plain
// notes) and its price. A draft saves itself and is finalised here; a final item is read-only
// until an edit is confirmed, and its edit is then saved with an "edited" mark. A price that is
// refused stops Finalize and Save before anything is written, with the reason under the price; a
// write that fails is told in an alert and leaves the form as it was, to be tried again. Finalize
// and Save are held from their first click until the screen moves on after the write.
import { Box, Button, Group, Loader, Stack, Text, Tooltip } from '@mantine/core';
import { useCallback, useEffect, useId, useState } from 'react';
import { finalizeServiceEntry, getSessionServicePatientContext, parseInstant, saveServiceEntryEdit } from '../data';
import { useTranslation } from '../i18n';
import { PediatricVisitForm } from '../pediatric/PediatricVisitForm';
import { EMPTY_PEDIATRIC_VALUE, type PediatricValue } from '../formValues/pediatricValue';
import { ArrowLeftIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { useRevealFirstError } from '../widgets/useRevealFirstError';
import { ConsultationForm } from './ConsultationForm';
import { EMPTY_CONSULTATION_VALUE, type ConsultationValue } from '../formValues/consultationValue';
import { EditFinalizedDialog } from './EditFinalizedDialog';
import { loadServiceItem } from './loadServiceItem';
import { priceFromText } from './priceFromText';
import { ServicePriceField } from './ServicePriceField';
import { SuggestTextarea } from '../wordSuggestions/SuggestTextarea';
import { useDraftAutosave, type ItemStatus } from './useDraftAutosave';
import { PAGE_START } from '../widgets/pageFocus';

export interface SessionServiceFormProps {
  resumeServiceId: number;
  onBack: () => void;
  onSaved: () => void;
}

interface Snapshot {
  consultation: ConsultationValue;
  pediatric: PediatricValue;
  notes: string;
  price: string;
}

const EMPTY_SNAPSHOT: Snapshot = {
  consultation: EMPTY_CONSULTATION_VALUE,
  pediatric: EMPTY_PEDIATRIC_VALUE,
  notes: '',
  price: '',
};

/** Another item is another screen: its state starts afresh, and the previous draft is saved as
 *  on any leaving. */
export function SessionServiceForm(props: SessionServiceFormProps) {
  return <ServiceCapture key={props.resumeServiceId} {...props} />;
}

function editedLabel(editedAt: string): string {
  const ms = parseInstant(editedAt);
  return ms === null ? editedAt : new Date(ms).toLocaleString();
}

function ServiceCapture({ resumeServiceId, onBack, onSaved }: SessionServiceFormProps) {
  const { t } = useTranslation();
  const notesId = useId();
  const [loading, setLoading] = useState(true);
  const [draftId, setDraftId] = useState<number | null>(null);
  const [kind, setKind] = useState<string | null>(null);
  const [name, setName] = useState('');
  const [consultation, setConsultation] = useState<ConsultationValue>(EMPTY_CONSULTATION_VALUE);
  const [pediatric, setPediatric] = useState<PediatricValue>(EMPTY_PEDIATRIC_VALUE);
  const [patientId, setPatientId] = useState<number | undefined>(undefined);
  const [notes, setNotes] = useState('');
  const [price, setPrice] = useState('');
  /** Finalize or Save was pressed: from then on a refused price shows why. */
  const [priceChecked, setPriceChecked] = useState(false);
  const [priceUnlocked, setPriceUnlocked] = useState(false);
  const finalizing = useOneClickAction();
  const savingEdit = useOneClickAction();
  const [status, setStatus] = useState<ItemStatus | null>(null);
  const [locked, setLocked] = useState(true);
  const [editConfirmOpen, setEditConfirmOpen] = useState(false);
  const [snapshot, setSnapshot] = useState<Snapshot>(EMPTY_SNAPSHOT);
  const [editedAt, setEditedAt] = useState<string | null>(null);
  const errors = useRevealFirstError<HTMLDivElement>();

  const autosave = useDraftAutosave({ draftId, kind, status, consultation, pediatric, notes, price });

  useEffect(() => {
    let live = true;
    loadServiceItem(resumeServiceId)
      .then((item) => {
        if (!live || item === null) return;
        setDraftId(item.id);
        setKind(item.kind);
        setName(item.name);
        setPrice(item.price);
        setStatus(item.status);
        setLocked(item.status !== 'draft');
        setEditedAt(item.editedAt);
        setConsultation(item.consultation);
        setPediatric(item.pediatric);
        setNotes(item.notes);
        setSnapshot({ consultation: item.consultation, pediatric: item.pediatric, notes: item.notes, price: item.price });
        if (item.kind === 'pediatric') {
          getSessionServicePatientContext(item.id).then(
            (context) => live && setPatientId(context?.patientId),
            (error) => console.error('[service form] reading the patient failed:', error),
          );
        }
      })
      .catch((error) => console.error('[service form] loading the item failed:', error))
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [resumeServiceId]);

  const isFinal = status === 'final';
  const readOnly = isFinal && locked;
  const priceEnabled = isFinal ? !locked : priceUnlocked;

  const priceError = priceChecked && priceFromText(price) === null ? t('settings.services.priceInvalid') : undefined;

  /** The price to store, or null (and its reason shown, in view) when the text is refused. */
  const checkedPrice = (): number | null => {
    setPriceChecked(true);
    const amount = priceFromText(price);
    if (amount === null) errors.reveal();
    return amount;
  };

  const finalize = () => {
    if (draftId === null || finalizing.busy || autosave.finalizingRef.current) return;
    const amount = checkedPrice();
    if (amount === null) return;
    void finalizing.run(async () => {
      autosave.finalizingRef.current = true;
      autosave.cancelPendingSave();
      try {
        try {
          await finalizeServiceEntry(draftId, { kind: kind ?? '', consultation, pediatric, notes }, amount);
        } catch (error) {
          // Still a draft, nothing of it stored: the form stays as it is, Finalize usable again,
          // and leaving saves it.
          await tellWriteFailed('service form', 'sessions.messages.saveServiceError', error);
          return false;
        }
        autosave.statusRef.current = 'final';
        setStatus('final');
        setLocked(true);
        setSnapshot({ consultation, pediatric, notes, price });
        onSaved();
        return true;
      } finally {
        autosave.finalizingRef.current = false;
      }
    });
  };

  const saveEdit = () => {
    if (draftId === null || savingEdit.busy) return;
    const amount = checkedPrice();
    if (amount === null) return;
    void savingEdit.run(
      async () => {
        await saveServiceEntryEdit(draftId, { kind: kind ?? '', consultation, pediatric, notes }, amount);
        onSaved();
      },
      // The edit stays open with its entries, Save usable again.
      (error) => tellWriteFailed('service form', 'sessions.messages.saveServiceError', error),
    );
  };

  const unlockPrice = useCallback(() => setPriceUnlocked(true), []);
  const closeEditConfirm = useCallback(() => setEditConfirmOpen(false), []);
  const confirmEdit = useCallback(() => {
    setLocked(false);
    setEditConfirmOpen(false);
  }, []);

  const cancelEdit = () => {
    setConsultation(snapshot.consultation);
    setPediatric(snapshot.pediatric);
    setNotes(snapshot.notes);
    setPrice(snapshot.price);
    setLocked(true);
  };

  const captureArea =
    kind === 'consultation' ? (
      <ConsultationForm value={consultation} onChange={setConsultation} disabled={readOnly} />
    ) : kind === 'pediatric' ? (
      <PediatricVisitForm value={pediatric} onChange={setPediatric} disabled={readOnly} patientId={patientId} />
    ) : (
      <Box>
        <Text component="label" htmlFor={notesId} size="sm" fw={500}>
          {t('sessions.notes')}
        </Text>
        <SuggestTextarea id={notesId} fieldKey="session.notes" value={notes} onChange={setNotes} disabled={readOnly} rows={3} />
      </Box>
    );

  const actions = !isFinal ? (
    <Tooltip label={t('sessions.tooltips.finishService')}>
      <Button onClick={finalize} disabled={finalizing.busy} data-testid="service-form-finalize">
        {t('sessions.finishService')}
      </Button>
    </Tooltip>
  ) : locked ? (
    <Button onClick={() => setEditConfirmOpen(true)} data-testid="service-form-edit">
      {t('common.edit')}
    </Button>
  ) : (
    <Group gap={8}>
      <Button variant="default" onClick={cancelEdit} data-testid="service-form-cancel-edit">
        {t('sessions.finishCheckoutCancel')}
      </Button>
      <Button onClick={saveEdit} disabled={savingEdit.busy} data-testid="service-form-save">
        {t('common.save')}
      </Button>
    </Group>
  );

  return (
    <Box ref={errors.ref} p={24} w="100%" data-testid="session-service-form">
      <Group gap={12} mb={16} wrap="nowrap">
        <Button variant="subtle" leftSection={<ArrowLeftIcon size={16} />} onClick={onBack} data-testid="service-form-back">
          {t('common.back')}
        </Button>
        <Text fz={28} fw={700} role="heading" aria-level={1} {...PAGE_START} data-testid="service-form-title">
          {name}
        </Text>
      </Group>
      {loading ? (
        <Loader size="sm" data-testid="service-form-loading" />
      ) : (
        <Stack gap={16} maw={kind === 'consultation' || kind === 'pediatric' ? undefined : 480} data-kind={kind ?? ''}>
          {editedAt !== null && (
            <Text size="xs" c="#616161" data-testid="service-form-edited">
              {t('sessions.editedOn', { date: editedLabel(editedAt) })}
            </Text>
          )}
          {captureArea}
          <ServicePriceField
            value={price}
            onChange={setPrice}
            disabled={!priceEnabled}
            canUnlock={!isFinal && !priceUnlocked}
            onUnlock={unlockPrice}
            error={priceError}
          />
          <Group justify="flex-end">{actions}</Group>
        </Stack>
      )}
      <EditFinalizedDialog opened={editConfirmOpen} onClose={closeEditConfirm} onConfirm={confirmEdit} />
    </Box>
  );
}
