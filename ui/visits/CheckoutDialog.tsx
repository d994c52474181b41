// The last step of a visit: what was done, the total, the invoice and the printing of finished
// consultations, and the finish itself, refused while any service is still a draft. It holds no
// data: the owner passes the items, the total as the data store computed it and the busy flags,
// and does the work in the callbacks. While the visit is being finished it cannot be dismissed;
// `finishing` stays set from the first click on Finish until the dialog has gone.
import { ActionIcon, Alert, Button, Group, Modal, Stack, Text, Tooltip } from '@mantine/core';
import type { ReactNode } from 'react';
import type { SessionService } from '../data';
import { useTranslation } from '../i18n';
import { PrinterIcon, ReceiptIcon, WarningIcon } from '../widgets/icons';
import { amountText, formatAmount } from './formatAmount';
import { ServiceItemLabel } from './ServiceItemLabel';

export type CheckoutStep = 'summary' | null;

export interface CheckoutDialogProps {
  step: CheckoutStep;
  items: SessionService[];
  charges: number;
  invoicing: boolean;
  printing: number | null;
  finishing: boolean;
  onClose: () => void;
  onFinish: () => void;
  onInvoice: () => void;
  onPrintConsultation: (item: SessionService) => void;
}

export function hasDraft(items: ReadonlyArray<Pick<SessionService, 'status'>>): boolean {
  return items.some((item) => item.status === 'draft');
}

/** A tooltip that also shows over a disabled button, which receives no pointer events itself. */
function Hint({ label, children }: { label: string; children: ReactNode }) {
  return (
    <Tooltip label={label}>
      <span style={{ display: 'inline-block' }}>{children}</span>
    </Tooltip>
  );
}

export function CheckoutDialog(props: CheckoutDialogProps) {
  const { step, items, charges, invoicing, printing, finishing, onClose, onFinish, onInvoice, onPrintConsultation } = props;
  const { t } = useTranslation();
  const blocked = hasDraft(items);
  const finishHint = t(blocked ? 'sessions.tooltips.checkoutBlocked' : 'sessions.tooltips.finishCheckout');

  return (
    <Modal
      opened={step !== null}
      onClose={() => {
        if (!finishing) onClose();
      }}
      size={620}
      title={t('sessions.checkoutSummaryTitle')}
    >
      <Stack gap={12} data-testid="checkout-dialog">
        {blocked && (
          <Alert color="yellow" icon={<WarningIcon size={18} />} data-testid="checkout-blocked">
            {t('sessions.checkoutBlockedBody')}
          </Alert>
        )}
        <Group justify="space-between">
          <Text fw={600}>{t('sessions.services')}</Text>
          <Text fw={600} data-testid="checkout-total">
            {t('sessions.total', { amount: amountText(charges) })}
          </Text>
        </Group>
        {items.length === 0 ? (
          <Text c="dimmed" data-testid="checkout-empty">
            {t('sessions.servicesEmpty')}
          </Text>
        ) : (
          <Stack gap={4}>
            {items.map((item) => (
              <Group key={item.id} justify="space-between" wrap="nowrap" p={8} data-testid="checkout-item" style={{ border: '1px solid #e0e0e0', borderRadius: 8 }}>
                <ServiceItemLabel item={item} />
                <Group gap={8} wrap="nowrap">
                  {item.price !== 0 && item.price !== null && (
                    <Text fz={14} data-testid="checkout-item-price">
                      {formatAmount(item.price)}
                    </Text>
                  )}
                  {item.kind === 'consultation' && item.status === 'final' && (
                    <Tooltip label={t('common.printTooltip')}>
                      <ActionIcon
                        variant="subtle"
                        aria-label={t('common.printTooltip')}
                        disabled={printing === item.id}
                        onClick={() => onPrintConsultation(item)}
                        data-testid="checkout-item-print"
                      >
                        <PrinterIcon size={18} />
                      </ActionIcon>
                    </Tooltip>
                  )}
                </Group>
              </Group>
            ))}
          </Stack>
        )}
        <Group justify="flex-end" gap={8} mt={8}>
          <Hint label={t('invoice.tooltip')}>
            <Button
              variant="outline"
              aria-description={t('invoice.tooltip')}
              leftSection={<ReceiptIcon size={16} />}
              disabled={invoicing || items.length === 0}
              onClick={onInvoice}
              data-testid="checkout-invoice"
            >
              {t('invoice.button')}
            </Button>
          </Hint>
          <Button variant="default" disabled={finishing} onClick={onClose} data-testid="checkout-cancel">
            {t('sessions.finishCheckoutCancel')}
          </Button>
          <Hint label={finishHint}>
            <Button disabled={blocked || finishing} loading={finishing} aria-description={finishHint} onClick={onFinish} data-testid="checkout-finish">
              {t('sessions.finishCheckout')}
            </Button>
          </Hint>
        </Group>
      </Stack>
    </Modal>
  );
}
