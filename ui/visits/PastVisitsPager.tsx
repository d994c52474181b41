import { ActionIcon, Group, Text } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import { ChevronLeftIcon, ChevronRightIcon } from '../shell/icons';

export interface PastVisitsPagerProps {
  /** 0-based. */
  page: number;
  pageCount: number;
  disabled: boolean;
  onStep: (toPage: number) => void;
}

/** The past-visits pager: the previous and next arrows at the row's ends, "Page n of m" between. */
export const PastVisitsPager = memo(function PastVisitsPager({ page, pageCount, disabled, onStep }: PastVisitsPagerProps) {
  const { t } = useTranslation();
  return (
    <Group justify="space-between" align="center" mt={4} data-testid="past-visits-pager">
      <ActionIcon variant="subtle" disabled={page === 0 || disabled} onClick={() => onStep(page - 1)} data-testid="past-visits-prev">
        <ChevronLeftIcon size={16} />
      </ActionIcon>
      <Text fz={12} c="#616161" data-testid="past-visits-page">
        {t('patientList.page', { page: page + 1, total: pageCount })}
      </Text>
      <ActionIcon
        variant="subtle"
        disabled={page >= pageCount - 1 || disabled}
        onClick={() => onStep(page + 1)}
        data-testid="past-visits-next"
      >
        <ChevronRightIcon size={16} />
      </ActionIcon>
    </Group>
  );
});
