// Stand-in until the pediatric print flow is built: the print button of a final pediatric
// checkup, which writes what it would print to the console as one JSON line.
import { Button, Tooltip } from '@mantine/core';
import { useTranslation } from '../i18n';
import { PrinterIcon } from '../shell/icons';

export interface PediatricPrintButtonProps {
  session: { patientName: string; phone: string | null; patientId: number };
  item: { formData: string | null; createdAt: string };
}

export function PediatricPrintButton({ session, item }: PediatricPrintButtonProps) {
  const { t } = useTranslation();
  return (
    <Tooltip label={t('pediatric.print.tooltip')}>
      <Button
        variant="subtle"
        size="md"
        leftSection={<PrinterIcon size={16} />}
        aria-label={t('pediatric.print.tooltip')}
        data-testid="pediatric-print-button"
        onClick={() => console.info(JSON.stringify({ document: 'pediatric', session, item }))}
      >
        {t('common.print')}
      </Button>
    </Tooltip>
  );
}
