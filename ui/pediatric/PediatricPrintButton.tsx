// The print button of a finished pediatric service: opens the print dialog, whose growth-chart
// choice this button keeps while it is on screen (off for a new one). It is named by its visible
// text, and its tooltip describes it.
import { Button } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from '../i18n';
import { HoverTooltip } from '../widgets/HoverTooltip';
import { PrinterIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { PediatricPrintDialog } from './PediatricPrintDialog';
import { printPediatricVisit, type PediatricPrintItem, type PediatricPrintSession } from './printPediatricVisit';

export interface PediatricPrintButtonProps {
  session: PediatricPrintSession;
  item: PediatricPrintItem;
}

export function PediatricPrintButton({ session, item }: PediatricPrintButtonProps) {
  const { t } = useTranslation();
  const [opened, setOpened] = useState(false);
  const [includeCharts, setIncludeCharts] = useState(false);
  const [printing, setPrinting] = useState(false);

  const print = async () => {
    setPrinting(true);
    try {
      await printPediatricVisit(session, item, includeCharts);
      setOpened(false);
    } catch (error) {
      // The dialog stays open for another try.
      tellWriteFailed('pediatric-print', 'common.printFailed', error);
    } finally {
      setPrinting(false);
    }
  };

  return (
    <>
      <HoverTooltip label={t('pediatric.print.tooltip')}>
        <Button
          variant="subtle"
          size="md"
          leftSection={<PrinterIcon size={16} />}
          data-testid="pediatric-print-button"
          onClick={() => setOpened(true)}
        >
          {t('common.print')}
        </Button>
      </HoverTooltip>
      <PediatricPrintDialog
        opened={opened}
        includeCharts={includeCharts}
        printing={printing}
        onIncludeChartsChange={setIncludeCharts}
        onPrint={() => void print()}
        onClose={() => setOpened(false)}
      />
    </>
  );
}
