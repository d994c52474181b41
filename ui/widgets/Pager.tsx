import { ActionIcon, Group, Text, type ActionIconProps, type GroupProps, type TextProps } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import { ChevronLeftIcon, ChevronRightIcon } from './icons';

/** How a list's pager looks; each list keeps one as a module constant. */
export interface PagerLook {
  row: GroupProps;
  arrowVariant: ActionIconProps['variant'];
  label: TextProps;
}

export interface PagerTestIds {
  pager: string;
  prev: string;
  label: string;
  next: string;
}

export interface PagerProps {
  /** 0-based. */
  page: number;
  pageCount: number;
  disabled: boolean;
  onStep: (toPage: number) => void;
  look: PagerLook;
  testIds: PagerTestIds;
}

/** The pager of a paged list: the previous and next arrows around "Page n of m", each arrow
 *  disabled at its end of the list and while a page loads. */
export const Pager = memo(function Pager({ page, pageCount, disabled, onStep, look, testIds }: PagerProps) {
  const { t } = useTranslation();
  return (
    <Group {...look.row} data-testid={testIds.pager}>
      <ActionIcon
        variant={look.arrowVariant}
        aria-label={t('common.previousPage')}
        disabled={page === 0 || disabled}
        onClick={() => onStep(page - 1)}
        data-testid={testIds.prev}
      >
        <ChevronLeftIcon size={16} />
      </ActionIcon>
      <Text {...look.label} data-testid={testIds.label}>
        {t('patientList.page', { page: page + 1, total: pageCount })}
      </Text>
      <ActionIcon
        variant={look.arrowVariant}
        aria-label={t('common.nextPage')}
        disabled={page >= pageCount - 1 || disabled}
        onClick={() => onStep(page + 1)}
        data-testid={testIds.next}
      >
        <ChevronRightIcon size={16} />
      </ActionIcon>
    </Group>
  );
});
