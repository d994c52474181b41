// The header buttons of a visit's actions, alike on the visit screen and on the record's
// current-visit card: add a service, print the invoice, open the checkout. Each button is named by
// its visible text; its tooltip's longer wording is its description (HoverTooltip).
import { Button } from '@mantine/core';
import { useTranslation } from '../i18n';
import { ExitIcon, PlusIcon, ReceiptIcon } from '../widgets/icons';
import type { VisitActions } from './useVisitActions';
import { HoverTooltip } from '../widgets/HoverTooltip';

export function AddServiceButton({ disabled, onClick, testId }: { disabled?: boolean; onClick: () => void; testId: string }) {
  const { t } = useTranslation();
  return (
    <HoverTooltip label={t('sessions.tooltips.addService')}>
      <Button
        leftSection={<PlusIcon size={16} />}
        disabled={disabled}
        onClick={onClick}
        data-testid={testId}
      >
        {t('sessions.addService')}
      </Button>
    </HoverTooltip>
  );
}

export function InvoiceButton({ actions, testId }: { actions: VisitActions; testId: string }) {
  const { t } = useTranslation();
  return (
    <HoverTooltip label={t('invoice.tooltip')}>
      <Button
        variant="outline"
        leftSection={<ReceiptIcon size={16} />}
        disabled={actions.invoicing}
        onClick={actions.invoice}
        data-testid={testId}
      >
        {t('invoice.button')}
      </Button>
    </HoverTooltip>
  );
}

export function FinishVisitButton({ actions, testId }: { actions: VisitActions; testId: string }) {
  const { t } = useTranslation();
  return (
    <HoverTooltip label={t('sessions.tooltips.finishVisit')}>
      <Button
        variant="default"
        leftSection={<ExitIcon size={16} />}
        onClick={() => actions.setCheckoutStep('summary')}
        data-testid={testId}
      >
        {t('sessions.finishVisit')}
      </Button>
    </HoverTooltip>
  );
}
