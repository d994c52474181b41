// The patient's visit in progress, the first card of the record: its services and running total,
// and the place where a visit is started (a walk-in now, or one dated in the past), filled with
// services, invoiced, printed and finished through the checkout. Starting always leads straight
// into the add-service dialog, whose first service checks the visit in; a start that fails is told
// in an alert, and the backdate dialog then stays open with its date. One start, one invoice,
// one print, one removal and one finish run at a time; a start that went through holds its
// buttons until the card shows no visit again. The flags live in this card (the visit's actions
// through useVisitActions), so they survive the record's reloads, while the dialogs close during
// a reload.
import { Button, Group, Text } from '@mantine/core';
import { memo, useEffect, useState } from 'react';
import {
  getOrStartSessionForPatient,
  startBackdatedVisit,
  type Patient,
  type PatientLongField,
  type Session,
  type SessionService,
} from '../data';
import { useTranslation } from '../i18n';
import { CalendarIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { amountText } from '../visits/formatAmount';
import { useVisitActions } from '../visits/useVisitActions';
import { AddServiceButton, FinishVisitButton, InvoiceButton } from '../visits/VisitActionButtons';
import { VisitDialogs } from '../visits/VisitDialogs';
import { VisitItemList } from '../visits/VisitItemList';
import { BackdateVisitDialog } from './BackdateVisitDialog';
import { DetailCard, EmptyLine } from './DetailCard';
import { HoverTooltip } from '../widgets/HoverTooltip';
import { useOneClickAction } from '../widgets/useOneClickAction';

export interface CurrentVisitCardProps {
  patient: Omit<Patient, PatientLongField>;
  currentVisit: Session | null;
  visitItems: SessionService[];
  visitTotal: number;
  /** A full reload of the record is running: the dialogs close. */
  loading: boolean;
  loadVisit: (visitId: number) => Promise<void>;
  reloadAll: () => Promise<void>;
  onOpenServiceForm: (serviceId: number) => void;
}

export const CurrentVisitCard = memo(function CurrentVisitCard(props: CurrentVisitCardProps) {
  const { patient, currentVisit, visitItems, visitTotal, loading, loadVisit, reloadAll, onOpenServiceForm } = props;
  const { t } = useTranslation();
  // A start is offered while there is no visit; once one has started the card shows it instead.
  const starting = useOneClickAction({ opened: currentVisit === null });
  const [backdateOpen, setBackdateOpen] = useState(false);
  const [backdateDate, setBackdateDate] = useState('');
  const actions = useVisitActions({
    visit: currentVisit,
    items: visitItems,
    logArea: 'patient',
    invoiceDetails: async () => ({
      ...(patient.personalNumber ? { patientPersonalNumber: patient.personalNumber } : {}),
      date: new Date(),
    }),
    reloadAfterRemoval: (visit) =>
      loadVisit(visit.id).catch((error: unknown) => console.error('[patient] the visit could not be read again after a removal:', error)),
    reloadAfterFinish: () =>
      reloadAll().catch((error: unknown) => console.error('[patient] the record could not be read again after finishing:', error)),
    reloading: loading,
  });
  const { setAddServiceOpen } = actions;

  useEffect(() => {
    if (!loading) return;
    setBackdateOpen(false);
    setBackdateDate('');
  }, [loading]);

  const closeBackdate = () => {
    setBackdateOpen(false);
    setBackdateDate('');
  };

  const startFailed = (error: unknown) => tellWriteFailed('patient', 'sessions.messages.startError', error);

  const addService = () => {
    if (currentVisit !== null) {
      setAddServiceOpen(true);
      return;
    }
    void starting.run(async () => {
      const visitId = await getOrStartSessionForPatient(patient.id);
      await loadVisit(visitId);
      setAddServiceOpen(true);
    }, startFailed);
  };

  const startBackdated = () => {
    const date = backdateDate;
    if (date === '') return;
    void starting.run(async () => {
      const visitId = await startBackdatedVisit(patient.id, date);
      await loadVisit(visitId);
      closeBackdate();
      setAddServiceOpen(true);
    }, startFailed);
  };

  const hasItems = visitItems.length > 0;
  const headerActions = (
    <Group gap={8} justify="flex-end">
      {currentVisit !== null ? (
        <Text fz={14} fw={600} data-testid="current-visit-total">
          {t('sessions.total', { amount: amountText(visitTotal) })}
        </Text>
      ) : (
        <HoverTooltip label={t('sessions.tooltips.backdateVisit')}>
          <Button
            variant="outline"
            leftSection={<CalendarIcon size={16} />}
            disabled={starting.busy}
            onClick={() => setBackdateOpen(true)}
            data-testid="current-visit-backdate"
          >
            {t('sessions.backdateVisit')}
          </Button>
        </HoverTooltip>
      )}
      <AddServiceButton disabled={currentVisit === null && starting.busy} onClick={addService} testId="current-visit-add-service" />
      {currentVisit !== null && hasItems && <InvoiceButton actions={actions} testId="current-visit-invoice" />}
      {currentVisit !== null && <FinishVisitButton actions={actions} testId="current-visit-finish" />}
    </Group>
  );

  let body;
  if (currentVisit === null) body = <EmptyLine testId="current-visit-none">{t('sessions.noActiveVisit')}</EmptyLine>;
  else if (!hasItems) body = <EmptyLine testId="current-visit-empty">{t('sessions.servicesEmpty')}</EmptyLine>;
  else body = <VisitItemList actions={actions} visit={currentVisit} items={visitItems} ended={false} onOpen={onOpenServiceForm} />;

  return (
    <>
      <DetailCard
        title={t('sessions.visitTitle')}
        badge={currentVisit !== null ? t('sessions.status.active') : undefined}
        badgeColor="green"
        actions={headerActions}
        testId="current-visit"
      >
        {body}
      </DetailCard>
      <BackdateVisitDialog
        opened={backdateOpen && !loading}
        date={backdateDate}
        starting={starting.busy}
        onDateChange={setBackdateDate}
        onClose={closeBackdate}
        onConfirm={startBackdated}
      />
      {currentVisit !== null && (
        <VisitDialogs actions={actions} visit={currentVisit} items={visitItems} charges={visitTotal} onPicked={onOpenServiceForm} />
      )}
    </>
  );
});
