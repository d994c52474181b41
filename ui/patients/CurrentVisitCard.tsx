// The patient's visit in progress, the first card of the record: its services and running total,
// and the place where a visit is started (a walk-in now, or one dated in the past), filled with
// services, invoiced, printed and finished through the checkout. Starting always leads straight
// into the add-service dialog, whose first service checks the visit in. One start, one invoice,
// one print, one removal and one finish run at a time; the flags live here, so they survive the
// record's reloads, while the dialogs close during a reload.
import { Button, Group, Stack, Text, Tooltip } from '@mantine/core';
import { memo, useEffect, useState } from 'react';
import { deleteSessionService, endSession, getOrStartSessionForPatient, type Patient, type Session, type SessionService } from '../data';
import { printInvoice } from '../documents/printInvoice';
import { printVisit } from '../documents/printVisit';
import { useTranslation } from '../i18n';
import { trackEvent } from '../shell/analytics';
import { CalendarIcon, ExitIcon, PlusIcon, ReceiptIcon } from '../shell/icons';
import { AddServiceDialog } from '../visits/AddServiceDialog';
import { CheckoutDialog, type CheckoutStep } from '../visits/CheckoutDialog';
import { amountText } from '../visits/formatAmount';
import { RemoveServiceDialog } from '../visits/RemoveServiceDialog';
import { SessionItemCard } from '../visits/SessionItemCard';
import { useBusy } from '../visits/useBusy';
import { BackdateVisitDialog } from './BackdateVisitDialog';
import { DetailCard, EmptyLine } from './DetailCard';
import { startBackdatedVisit } from './start-backdated-visit';

export interface CurrentVisitCardProps {
  patient: Patient;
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
  const [starting, runStart] = useBusy(false);
  const [invoicing, runInvoice] = useBusy(false);
  const [printingItemId, runPrint] = useBusy<number | null>(null);
  const [removing, runRemoval] = useBusy(false);
  const [finishing, runFinish] = useBusy(false);
  const [addServiceOpen, setAddServiceOpen] = useState(false);
  const [backdateOpen, setBackdateOpen] = useState(false);
  const [backdateDate, setBackdateDate] = useState('');
  const [removalTarget, setRemovalTarget] = useState<SessionService | null>(null);
  const [hoveredRemoveId, setHoveredRemoveId] = useState<number | null>(null);
  const [checkoutStep, setCheckoutStep] = useState<CheckoutStep>(null);

  useEffect(() => {
    if (!loading) return;
    setAddServiceOpen(false);
    setBackdateOpen(false);
    setBackdateDate('');
    setRemovalTarget(null);
    setHoveredRemoveId(null);
    setCheckoutStep(null);
  }, [loading]);

  const closeBackdate = () => {
    setBackdateOpen(false);
    setBackdateDate('');
  };

  const addService = () => {
    if (currentVisit !== null) {
      setAddServiceOpen(true);
      return;
    }
    void runStart(true, async () => {
      try {
        const visitId = await getOrStartSessionForPatient(patient.id);
        await loadVisit(visitId);
        setAddServiceOpen(true);
      } catch (error) {
        console.error('[patient] the visit could not be started:', error);
      }
    });
  };

  const startBackdated = () => {
    const date = backdateDate;
    if (date === '') return;
    void runStart(true, async () => {
      try {
        const visitId = await startBackdatedVisit(patient.id, date);
        await loadVisit(visitId);
        closeBackdate();
        setAddServiceOpen(true);
      } catch (error) {
        console.error('[patient] the backdated visit could not be started:', error);
      }
    });
  };

  const invoice = () => {
    const visit = currentVisit;
    if (visit === null || visitItems.length === 0) return;
    void runInvoice(true, async () => {
      try {
        await printInvoice({
          patientName: visit.patientName,
          ...(patient.personalNumber ? { patientPersonalNumber: patient.personalNumber } : {}),
          services: visitItems.map((item) => ({ name: item.name, price: item.price })),
          date: new Date(),
          refId: visit.id,
        });
      } catch (error) {
        console.error('[patient] the invoice could not be printed:', error);
      }
    });
  };

  const printConsultation = (item: SessionService) => {
    const visit = currentVisit;
    if (visit === null) return;
    void runPrint(item.id, async () => {
      try {
        await printVisit(
          { patientName: visit.patientName, phone: visit.phone, patientId: visit.patientId, assignedUser: visit.assignedUser },
          { formData: item.formData, createdAt: item.createdAt },
        );
      } catch (error) {
        console.error('[patient] the consultation could not be printed:', error);
      }
    });
  };

  const remove = () => {
    const item = removalTarget;
    const visit = currentVisit;
    if (item === null || visit === null) return;
    void runRemoval(true, async () => {
      try {
        await deleteSessionService(item.id);
      } catch (error) {
        console.error('[patient] the service could not be removed:', error);
        return;
      }
      setRemovalTarget(null);
      try {
        await loadVisit(visit.id);
      } catch (error) {
        console.error('[patient] the visit could not be read again after a removal:', error);
      }
    });
  };

  // Once the end is stored the visit is finished whatever happens next: a failing reload only
  // reaches the console and the checkout closes, so a second Finish cannot record a second
  // check-out.
  const finish = () => {
    const visit = currentVisit;
    if (visit === null) return;
    void runFinish(true, async () => {
      try {
        await endSession(visit.id);
      } catch (error) {
        console.error('[patient] the visit could not be finished:', error);
        return;
      }
      void trackEvent('session_finished_manually');
      try {
        await reloadAll();
      } catch (error) {
        console.error('[patient] the record could not be read again after finishing:', error);
      }
      setCheckoutStep(null);
    });
  };

  const hasItems = visitItems.length > 0;
  const actions = (
    <Group gap={8} justify="flex-end">
      {currentVisit !== null ? (
        <Text fz={14} fw={600} data-testid="current-visit-total">
          {t('sessions.total', { amount: amountText(visitTotal) })}
        </Text>
      ) : (
        <Tooltip label={t('sessions.tooltips.backdateVisit')}>
          <Button
            variant="outline"
            leftSection={<CalendarIcon size={16} />}
            aria-label={t('sessions.tooltips.backdateVisit')}
            disabled={starting}
            onClick={() => setBackdateOpen(true)}
            data-testid="current-visit-backdate"
          >
            {t('sessions.backdateVisit')}
          </Button>
        </Tooltip>
      )}
      <Tooltip label={t('sessions.tooltips.addService')}>
        <Button
          leftSection={<PlusIcon size={16} />}
          aria-label={t('sessions.tooltips.addService')}
          disabled={starting}
          onClick={addService}
          data-testid="current-visit-add-service"
        >
          {t('sessions.addService')}
        </Button>
      </Tooltip>
      {currentVisit !== null && hasItems && (
        <Tooltip label={t('invoice.tooltip')}>
          <Button
            variant="outline"
            leftSection={<ReceiptIcon size={16} />}
            aria-label={t('invoice.tooltip')}
            disabled={invoicing}
            onClick={invoice}
            data-testid="current-visit-invoice"
          >
            {t('invoice.button')}
          </Button>
        </Tooltip>
      )}
      {currentVisit !== null && (
        <Tooltip label={t('sessions.tooltips.finishVisit')}>
          <Button
            variant="default"
            leftSection={<ExitIcon size={16} />}
            aria-label={t('sessions.tooltips.finishVisit')}
            onClick={() => setCheckoutStep('summary')}
            data-testid="current-visit-finish"
          >
            {t('sessions.finishVisit')}
          </Button>
        </Tooltip>
      )}
    </Group>
  );

  let body;
  if (currentVisit === null) body = <EmptyLine testId="current-visit-none">{t('sessions.noActiveVisit')}</EmptyLine>;
  else if (!hasItems) body = <EmptyLine testId="current-visit-empty">{t('sessions.servicesEmpty')}</EmptyLine>;
  else {
    body = (
      <Stack gap={4}>
        {visitItems.map((item) => (
          <SessionItemCard
            key={item.id}
            visit={currentVisit}
            item={item}
            ended={false}
            printing={printingItemId === item.id}
            removeHovered={hoveredRemoveId === item.id}
            onPrint={printConsultation}
            onRemove={setRemovalTarget}
            onRemoveHover={setHoveredRemoveId}
            onOpen={onOpenServiceForm}
          />
        ))}
      </Stack>
    );
  }

  return (
    <>
      <DetailCard
        title={t('sessions.visitTitle')}
        badge={currentVisit !== null ? t('sessions.status.active') : undefined}
        badgeColor="green"
        actions={actions}
        testId="current-visit"
      >
        {body}
      </DetailCard>
      <BackdateVisitDialog
        opened={backdateOpen && !loading}
        date={backdateDate}
        starting={starting}
        onDateChange={setBackdateDate}
        onClose={closeBackdate}
        onConfirm={startBackdated}
      />
      {currentVisit !== null && (
        <>
          <AddServiceDialog
            open={addServiceOpen && !loading}
            onOpenChange={setAddServiceOpen}
            sessionId={currentVisit.id}
            onPicked={onOpenServiceForm}
          />
          <CheckoutDialog
            step={loading ? null : checkoutStep}
            items={visitItems}
            charges={visitTotal}
            invoicing={invoicing}
            printing={printingItemId}
            finishing={finishing}
            onClose={() => setCheckoutStep(null)}
            onFinish={finish}
            onInvoice={invoice}
            onPrintConsultation={printConsultation}
          />
          <RemoveServiceDialog
            name={loading ? null : (removalTarget?.name ?? null)}
            removing={removing}
            onConfirm={remove}
            onCancel={() => setRemovalTarget(null)}
          />
        </>
      )}
    </>
  );
});
