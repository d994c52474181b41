import { ActionIcon, Group, Text } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import { ChevronLeftIcon, ChevronRightIcon } from '../shell/icons';

export interface PatientsPagerProps {
  /** 0-based. */
  page: number;
  pageCount: number;
  disabled: boolean;
  onStep: (toPage: number) => void;
}

/** The patient list's pager: the previous and next buttons around "Page n of m". */
export const PatientsPager = memo(function PatientsPager({ page, pageCount, disabled, onStep }: PatientsPagerProps) {
  const { t } = useTranslation();
  return (
    <Group justify="center" gap={12} data-testid="patient-pager">
      <ActionIcon
        variant="default"
        disabled={page === 0 || disabled}
        onClick={() => onStep(page - 1)}
        data-testid="patient-page-prev"
      >
        <ChevronLeftIcon size={16} />
      </ActionIcon>
      <Text fz="sm" data-testid="patient-page-label">
        {t('patientList.page', { page: page + 1, total: pageCount })}
      </Text>
      <ActionIcon
        variant="default"
        disabled={page >= pageCount - 1 || disabled}
        onClick={() => onStep(page + 1)}
        data-testid="patient-page-next"
      >
        <ChevronRightIcon size={16} />
      </ActionIcon>
    </Group>
  );
});
