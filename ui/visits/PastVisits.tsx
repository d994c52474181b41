// The page "past-visits": the ended visits, newest end first, twenty to a page, searched by the
// patient's name or the visit's phone 200 ms after the last keystroke. Choosing a row opens the
// visit; the shell brings the user back here with Back.
import { Group, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
import classes from './PastVisits.module.css';
import { PastVisitRow } from './PastVisitRow';
import { PastVisitsPager } from './PastVisitsPager';
import { PastVisitsSearchBox } from './PastVisitsSearchBox';
import { PAST_VISITS_PAGE_SIZE, usePastVisitsPage } from './usePastVisitsPage';

export interface PastVisitsProps {
  onOpenSession: (visitId: number) => void;
}

/** The search runs once typing has paused this long. */
export const PAST_VISITS_SEARCH_PAUSE_MS = 200;

const GREY = '#616161';

// The screen is the window's height and its page area's width whatever it holds, so its size and
// layout are declared independent of its content: a new page of rows, the total or the search
// icon then lays out only the screen, not the window around it.
const SCREEN_STYLE = { overflow: 'hidden', contain: 'size layout' } as const;

export function PastVisits({ onOpenSession }: PastVisitsProps) {
  const { t } = useTranslation();
  const { rows, total, page, loading, searching, load } = usePastVisitsPage();
  const [search, setSearch] = useState('');
  const searchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(searchTimer.current), []);

  const changeSearch = useCallback(
    (text: string) => {
      setSearch(text);
      clearTimeout(searchTimer.current);
      searchTimer.current = setTimeout(() => void load(0, text, true), PAST_VISITS_SEARCH_PAUSE_MS);
    },
    [load],
  );

  const step = useCallback((toPage: number) => void load(toPage, search, false), [load, search]);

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

  const pageCount = Math.max(1, Math.ceil(total / PAST_VISITS_PAGE_SIZE));

  return (
    <Stack h="100vh" w="100%" p={24} gap={16} style={SCREEN_STYLE} data-testid="past-visits">
      {header}
      <Group justify="space-between" align="center" gap={12} wrap="nowrap">
        <PastVisitsSearchBox value={search} searching={searching} onChange={changeSearch} />
        <Text fz={12} c={GREY} style={{ whiteSpace: 'nowrap' }} data-testid="past-visits-total">
          {t('pastVisits.total', { count: total })}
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
      {total > 0 && <PastVisitsPager page={page} pageCount={pageCount} disabled={loading} onStep={step} />}
    </Stack>
  );
}
