// The page "past-visits": the ended visits, newest end first, twenty to a page, searched by the
// patient's name or the visit's phone 200 ms after the last keystroke. Choosing a row opens the
// visit; the shell brings the user back here with Back.
import { Group, Stack, Text } from '@mantine/core';
import { useMemo } from 'react';
import { useTranslation } from '../i18n';
import { PageHeader } from '../widgets/PageHeader';
import { Pager, type PagerLook, type PagerTestIds } from '../widgets/Pager';
import { SearchBox } from '../widgets/SearchBox';
import classes from './PastVisits.module.css';
import { PastVisitRow } from './PastVisitRow';
import { usePastVisitsPage } from './usePastVisitsPage';

export interface PastVisitsProps {
  onOpenSession: (visitId: number) => void;
}

const GREY = '#616161';

// The screen is the window's height and its page area's width whatever it holds, so its size and
// layout are declared independent of its content: a new page of rows, the total or the search
// icon then lays out only the screen, not the window around it.
const SCREEN_STYLE = { overflow: 'hidden', contain: 'size layout' } as const;

// The pager: the previous and next arrows at the row's ends, "Page n of m" between.
const PAGER_LOOK: PagerLook = {
  row: { justify: 'space-between', align: 'center', mt: 4 },
  arrowVariant: 'subtle',
  label: { fz: 12, c: GREY },
};
const PAGER_IDS: PagerTestIds = {
  pager: 'past-visits-pager',
  prev: 'past-visits-prev',
  label: 'past-visits-page',
  next: 'past-visits-next',
};

export function PastVisits({ onOpenSession }: PastVisitsProps) {
  const { t } = useTranslation();
  const { rows, total, counting, page, pageCount, loading, searching, search, changeSearch, step } = usePastVisitsPage();

  // An arrived page redraws the list alone, not the header.
  const header = useMemo(
    () => (
      <>
        <PageHeader title={t('pastVisits.pageTitle')} subtitle={t('pastVisits.pageSubtitle')} />
        <Text fz={16} fw={600}>
          {t('pastVisits.history')}
        </Text>
      </>
    ),
    [t],
  );

  return (
    <Stack h="100%" w="100%" p={24} gap={16} style={SCREEN_STYLE} data-testid="past-visits">
      {header}
      <Group justify="space-between" align="center" gap={12} wrap="nowrap">
        <SearchBox
          value={search}
          placeholder={t('pastVisits.searchPlaceholder')}
          searching={searching}
          spinnerSize={12}
          testId="past-visits-search"
          onChange={changeSearch}
        />
        <Text fz={12} c={GREY} style={{ whiteSpace: 'nowrap' }} data-testid="past-visits-total">
          {counting ? '' : t('pastVisits.total', { count: total })}
        </Text>
      </Group>
      {loading ? (
        <Text data-testid="past-visits-loading">{t('pastVisits.loading')}</Text>
      ) : rows.length === 0 ? (
        <Text p={24} ta="center" c={GREY} data-testid="past-visits-empty">
          {search !== '' ? t('pastVisits.noResults') : t('pastVisits.noEncounters')}
        </Text>
      ) : (
        <div className={classes.list} data-testid="past-visits-list">
          {rows.map((visit) => (
            <PastVisitRow key={visit.id} visit={visit} onOpen={onOpenSession} />
          ))}
        </div>
      )}
      {total > 0 && (
        <Pager page={page} pageCount={pageCount} disabled={loading || counting} onStep={step} look={PAGER_LOOK} testIds={PAGER_IDS} />
      )}
    </Stack>
  );
}
