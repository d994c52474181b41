// The page "past-visits": the ended visits, newest end first, twenty to a page, searched by the
// patient's name or the visit's phone 200 ms after the last keystroke. Choosing a row opens the
// visit; the shell brings the user back here with Back.
import { Card, Group, Loader, Stack, Text, TextInput } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { SearchIcon } from '../shell/icons';
import { PageHeader } from '../shell/PageHeader';
import { PastVisitRow } from './PastVisitRow';
import { PastVisitsPager } from './PastVisitsPager';
import { PAST_VISITS_PAGE_SIZE, usePastVisitsPage } from './usePastVisitsPage';

export interface PastVisitsProps {
  onOpenSession: (visitId: number) => void;
}

/** The search runs once typing has paused this long. */
export const PAST_VISITS_SEARCH_PAUSE_MS = 200;

const GREY = '#616161';

export function PastVisits({ onOpenSession }: PastVisitsProps) {
  const { t } = useTranslation();
  const { rows, total, page, loading, searching, load } = usePastVisitsPage();
  const [search, setSearch] = useState('');
  const searchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(searchTimer.current), []);

  const changeSearch = (text: string) => {
    setSearch(text);
    clearTimeout(searchTimer.current);
    searchTimer.current = setTimeout(() => void load(0, text, true), PAST_VISITS_SEARCH_PAUSE_MS);
  };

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
    <Stack h="100vh" w="100%" p={24} gap={16} style={{ overflow: 'hidden' }} data-testid="past-visits">
      {header}
      <Group justify="space-between" align="center" gap={12} wrap="nowrap">
        <TextInput
          flex={1}
          maw={400}
          miw={0}
          placeholder={t('pastVisits.searchPlaceholder')}
          leftSection={searching ? <Loader size={14} data-testid="past-visits-search-spinner" /> : <SearchIcon size={16} />}
          value={search}
          onChange={(event) => changeSearch(event.currentTarget.value)}
          data-testid="past-visits-search"
        />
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
        <Card withBorder p={16} w="100%" flex={1} mih={0} style={{ overflowY: 'auto' }} data-testid="past-visits-list">
          {rows.map((visit) => (
            <PastVisitRow key={visit.id} visit={visit} onOpen={onOpenSession} />
          ))}
        </Card>
      )}
      {total > 0 && <PastVisitsPager page={page} pageCount={pageCount} disabled={loading} onStep={step} />}
    </Stack>
  );
}
