import { Button, Group } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import { ArrowLeftIcon, DownloadIcon } from '../widgets/icons';
import { HoverTooltip } from '../widgets/HoverTooltip';

// The export button's texts are the same English in both interface languages.
const EXPORT_TOOLTIP = "Download a PDF summary of this patient's records";
const EXPORT_LABEL = 'Export PDF';
const EXPORTING_LABEL = 'Exporting…';

export interface PatientTopBarProps {
  exporting: boolean;
  onBack: () => void;
  onExport: () => void;
}

export const PatientTopBar = memo(function PatientTopBar({ exporting, onBack, onExport }: PatientTopBarProps) {
  const { t } = useTranslation();
  return (
    <Group justify="space-between">
      <HoverTooltip label={t('patientDetail.tooltips.backToPatients')}>
        <Button variant="subtle" leftSection={<ArrowLeftIcon size={16} />} onClick={onBack} data-testid="patient-back">
          {t('patientDetail.backToPatients')}
        </Button>
      </HoverTooltip>
      <HoverTooltip label={EXPORT_TOOLTIP}>
        <Button variant="outline" leftSection={<DownloadIcon size={16} />} disabled={exporting} onClick={onExport} data-testid="patient-export">
          {exporting ? EXPORTING_LABEL : EXPORT_LABEL}
        </Button>
      </HoverTooltip>
    </Group>
  );
});
