// One visit with its services: staff add services from the catalogue as drafts (the first checks
// the visit in), open, remove and print them, print the invoice and finish the visit through the
// checkout, which refuses while a service is a draft. Once the visit has an end it is only
// opened, printed and invoiced. One invoice, one consultation print and one finish run at a time.
import { Group, Loader, Text } from '@mantine/core';
import { getPatientById, parseInstant, type Session } from '../data';
import { useTranslation } from '../i18n';
import type { NavItemId } from '../shell/api/pages';
import { amountText } from './formatAmount';
import { useVisitActions } from './useVisitActions';
import { AddServiceButton, FinishVisitButton, InvoiceButton } from './VisitActionButtons';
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
    logArea: 'visits',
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
      {!ended && <AddServiceButton onClick={() => actions.setAddServiceOpen(true)} testId="visit-add-service" />}
      {items.length > 0 && <InvoiceButton actions={actions} testId="visit-invoice" />}
      {!ended && <FinishVisitButton actions={actions} testId="visit-finish" />}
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
