// One visit with its services: staff add services from the catalogue as drafts (the first checks
// the visit in), open, remove and print them, print the invoice and finish the visit through the
// checkout, which refuses while a service is a draft. Once the visit has an end it is only
// opened, printed and invoiced. One invoice, one consultation print and one finish run at a time.
import { Button, Group, Loader, Text, Tooltip } from '@mantine/core';
import { getPatientById, parseInstant, type Session } from '../data';
import { useTranslation } from '../i18n';
import { ExitIcon, PlusIcon, ReceiptIcon } from '../shell/icons';
import type { NavItemId } from '../shell/pages';
import { amountText } from './formatAmount';
import { useVisitActions } from './useVisitActions';
import { useVisitLoad } from './useVisitLoad';
import { VisitDialogs } from './VisitDialogs';
import { VisitHeader } from './VisitHeader';
import { VisitItemList } from './VisitItemList';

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
  const reloadQuietly = () => reload().catch((error: unknown) => console.error('[visits] the visit could not be reloaded:', error));
  const actions = useVisitActions({
    visit,
    items,
    logPrefix: '[visits]',
    // An open visit's invoice is dated now, an ended one's with its end.
    invoiceDetails: async (invoiced) => {
      const patient = await getPatientById(invoiced.patientId);
      const ms = parseInstant(invoiced.endedAt);
      return { patientPersonalNumber: patient?.personalNumber || undefined, date: ms === null ? new Date() : new Date(ms) };
    },
    reloadAfterRemoval: reloadQuietly,
    // The end is stored: when the reload fails the screen still shows the visit as ended.
    reloadAfterFinish: () =>
      reload().catch((error: unknown) => {
        console.error('[visits] the visit could not be reloaded after finishing:', error);
        markEnded(new Date().toISOString());
      }),
  });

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

  const headerActions = (
    <>
      {!ended && (
        <Tooltip label={t('sessions.tooltips.addService')}>
          <Button
            leftSection={<PlusIcon size={16} />}
            aria-label={t('sessions.tooltips.addService')}
            onClick={() => actions.setAddServiceOpen(true)}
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
            disabled={actions.invoicing}
            onClick={actions.invoice}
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
            onClick={() => actions.setCheckoutStep('summary')}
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
      <VisitHeader session={shown} onBack={onBack} onOpenSubject={onOpenSubject} actions={headerActions} />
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
        <VisitItemList actions={actions} visit={shown} items={items} ended={ended} onOpen={onOpenService} />
      )}
      <VisitDialogs actions={actions} visit={shown} items={items} charges={charges} onPicked={onOpenService} />
    </div>
  );
}
