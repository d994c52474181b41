// One visit with its services: staff add services from the catalogue as drafts (the first checks
// the visit in), open, remove and print them, print the invoice and finish the visit through the
// checkout, which refuses while a service is a draft. Once the visit has an end it is only
// opened, printed and invoiced. One invoice, one consultation print and one finish run at a time.
import { Button, Group, Loader, Stack, Text, Tooltip } from '@mantine/core';
import { useState } from 'react';
import { deleteSessionService, endSession, getPatientById, parseInstant, type Session, type SessionService } from '../data';
import { printInvoice } from '../documents/printInvoice';
import { printVisit } from '../documents/printVisit';
import { useTranslation } from '../i18n';
import { trackEvent } from '../shell/analytics';
import { ExitIcon, PlusIcon, ReceiptIcon } from '../shell/icons';
import type { NavItemId } from '../shell/pages';
import { AddServiceDialog } from './AddServiceDialog';
import { CheckoutDialog, type CheckoutStep } from './CheckoutDialog';
import { amountText } from './formatAmount';
import { RemoveServiceDialog } from './RemoveServiceDialog';
import { SessionItemCard } from './SessionItemCard';
import { useBusy } from './useBusy';
import { useVisitLoad } from './useVisitLoad';
import { VisitHeader } from './VisitHeader';

export interface SessionDetailProps {
  sessionId: number;
  onBack: () => void;
  onOpenService: (serviceId: number) => void;
  onOpenSubject: (patientId: number) => void;
  onNavSectionChange: (section: NavItemId) => void;
}

export function SessionDetail({ sessionId, onBack, onOpenService, onOpenSubject, onNavSectionChange }: SessionDetailProps) {
  const { t } = useTranslation();
  const { visit, items, charges, loading, reload, markEnded } = useVisitLoad(sessionId, (loaded) =>
    onNavSectionChange(loaded?.endedAt ? 'past-visits' : 'home'),
  );
  const [invoicing, runInvoice] = useBusy(false);
  const [printingItemId, runPrint] = useBusy<number | null>(null);
  const [finishing, runFinish] = useBusy(false);
  const [removing, runRemoval] = useBusy(false);
  const [pendingRemoval, setPendingRemoval] = useState<SessionService | null>(null);
  const [hoveredRemoveId, setHoveredRemoveId] = useState<number | null>(null);
  const [checkoutStep, setCheckoutStep] = useState<CheckoutStep>(null);
  const [addServiceOpen, setAddServiceOpen] = useState(false);

  if (loading) {
    return (
      <div style={{ padding: 24 }} data-testid="session-detail-loading">
        <Loader size="sm" />
      </div>
    );
  }
  if (visit === null) {
    return (
      <div style={{ padding: 24 }} data-testid="session-not-found">
        <Text>{t('sessions.notFound')}</Text>
      </div>
    );
  }
  const shown: Session = visit;
  const ended = Boolean(shown.endedAt);

  const reloadQuietly = () => reload().catch((error: unknown) => console.error('[visits] the visit could not be reloaded:', error));

  const invoice = () => {
    if (items.length === 0) return;
    void runInvoice(true, async () => {
      try {
        const patient = await getPatientById(shown.patientId);
        const ms = parseInstant(shown.endedAt);
        await printInvoice({
          patientName: shown.patientName,
          patientPersonalNumber: patient?.personalNumber || undefined,
          services: items.map((item) => ({ name: item.name, price: item.price })),
          date: ms === null ? new Date() : new Date(ms),
          refId: shown.id,
        });
      } catch (error) {
        console.error('[visits] the invoice could not be printed:', error);
      }
    });
  };

  const printConsultation = (item: SessionService) =>
    void runPrint(item.id, async () => {
      try {
        await printVisit(
          { patientName: shown.patientName, phone: shown.phone, patientId: shown.patientId, assignedUser: shown.assignedUser },
          { formData: item.formData, createdAt: item.createdAt },
        );
      } catch (error) {
        console.error('[visits] the consultation could not be printed:', error);
      }
    });

  // Once the end is stored the visit is finished whatever happens next: a failing reload only
  // reaches the console, the checkout closes and the screen shows the visit as ended, so a
  // second Finish cannot record a second check-out.
  const finish = () =>
    void runFinish(true, async () => {
      try {
        await endSession(shown.id);
      } catch (error) {
        console.error('[visits] the visit could not be finished:', error);
        return;
      }
      void trackEvent('session_finished_manually');
      try {
        await reload();
      } catch (error) {
        console.error('[visits] the visit could not be reloaded after finishing:', error);
        markEnded(new Date().toISOString());
      }
      setCheckoutStep(null);
    });

  const remove = () => {
    const item = pendingRemoval;
    if (item === null) return;
    void runRemoval(true, async () => {
      try {
        await deleteSessionService(item.id);
      } catch (error) {
        console.error('[visits] the service could not be removed:', error);
        return;
      }
      setPendingRemoval(null);
      await reloadQuietly();
    });
  };

  const actions = (
    <>
      {!ended && (
        <Tooltip label={t('sessions.tooltips.addService')}>
          <Button
            leftSection={<PlusIcon size={16} />}
            aria-label={t('sessions.tooltips.addService')}
            onClick={() => setAddServiceOpen(true)}
            data-testid="visit-add-service"
          >
            {t('sessions.addService')}
          </Button>
        </Tooltip>
      )}
      {items.length > 0 && (
        <Tooltip label={t('invoice.tooltip')}>
          <Button
            variant="outline"
            leftSection={<ReceiptIcon size={16} />}
            aria-label={t('invoice.tooltip')}
            disabled={invoicing}
            onClick={invoice}
            data-testid="visit-invoice"
          >
            {t('invoice.button')}
          </Button>
        </Tooltip>
      )}
      {!ended && (
        <Tooltip label={t('sessions.tooltips.finishVisit')}>
          <Button
            variant="default"
            leftSection={<ExitIcon size={16} />}
            aria-label={t('sessions.tooltips.finishVisit')}
            onClick={() => setCheckoutStep('summary')}
            data-testid="visit-finish"
          >
            {t('sessions.finishVisit')}
          </Button>
        </Tooltip>
      )}
    </>
  );

  return (
    <div style={{ padding: 24, width: '100%' }} data-testid="session-detail">
      <VisitHeader session={shown} onBack={onBack} onOpenSubject={onOpenSubject} actions={actions} />
      <Group justify="space-between" mb={12}>
        <Text fz={20} fw={600}>
          {t('sessions.services')}
        </Text>
        <Text fz={14} fw={600} data-testid="visit-total">
          {t('sessions.total', { amount: amountText(charges) })}
        </Text>
      </Group>
      {items.length === 0 ? (
        <Text c="dimmed" data-testid="visit-empty">
          {t('sessions.servicesEmpty')}
        </Text>
      ) : (
        <Stack gap={4}>
          {items.map((item) => (
            <SessionItemCard
              key={item.id}
              visit={shown}
              item={item}
              ended={ended}
              printing={printingItemId === item.id}
              removeHovered={hoveredRemoveId === item.id}
              onPrint={printConsultation}
              onRemove={setPendingRemoval}
              onRemoveHover={setHoveredRemoveId}
              onOpen={onOpenService}
            />
          ))}
        </Stack>
      )}
      <CheckoutDialog
        step={checkoutStep}
        items={items}
        charges={charges}
        invoicing={invoicing}
        printing={printingItemId}
        finishing={finishing}
        onClose={() => setCheckoutStep(null)}
        onFinish={finish}
        onInvoice={invoice}
        onPrintConsultation={printConsultation}
      />
      <AddServiceDialog open={addServiceOpen} onOpenChange={setAddServiceOpen} sessionId={shown.id} onPicked={onOpenService} />
      <RemoveServiceDialog
        name={pendingRemoval?.name ?? null}
        removing={removing}
        onConfirm={remove}
        onCancel={() => setPendingRemoval(null)}
      />
    </div>
  );
}
