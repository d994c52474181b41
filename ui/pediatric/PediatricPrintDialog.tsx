// The pediatric print dialog: a switch to add the growth charts, and print. While the print runs
// the dialog cannot be dismissed and its buttons are disabled; a failed print leaves it open.
import { Button, Group, Modal, Switch, Text } from '@mantine/core';
import { useTranslation } from '../i18n';

export interface PediatricPrintDialogProps {
  opened: boolean;
  includeCharts: boolean;
  printing: boolean;
  onIncludeChartsChange: (include: boolean) => void;
  onPrint: () => void;
  onClose: () => void;
}

export function PediatricPrintDialog({ opened, includeCharts, printing, onIncludeChartsChange, onPrint, onClose }: PediatricPrintDialogProps) {
  const { t } = useTranslation();
  const close = () => {
    if (!printing) onClose();
  };
  return (
    <Modal
      opened={opened}
      onClose={close}
      size={380}
      title={t('pediatric.print.dialogTitle')}
      closeOnEscape={!printing}
      closeOnClickOutside={!printing}
      withCloseButton={!printing}
    >
      <div data-testid="pediatric-print-dialog">
        <Switch
          label={t('pediatric.print.includeCharts')}
          checked={includeCharts}
          disabled={printing}
          onChange={(event) => onIncludeChartsChange(event.currentTarget.checked)}
          data-testid="pediatric-print-include-charts"
        />
        <Text fz={12} c="#616161" mt={4}>
          {t('pediatric.print.includeChartsHint')}
        </Text>
        <Group justify="flex-end" gap={8} mt={16}>
          <Button variant="default" onClick={close} disabled={printing} data-testid="pediatric-print-cancel">
            {t('settings.buttons.cancel')}
          </Button>
          <Button onClick={onPrint} disabled={printing} data-testid="pediatric-print-confirm">
            {printing ? t('pediatric.print.printing') : t('common.print')}
          </Button>
        </Group>
      </div>
    </Modal>
  );
}
