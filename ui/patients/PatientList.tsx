import { ActionIcon, Button, Card, Center, Group, Loader, Stack, Text, TextInput, Tooltip } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
import { ChevronLeftIcon, ChevronRightIcon, PlusIcon, SearchIcon } from '../shell/icons';
import { PatientsTable } from './PatientsTable';
import { PATIENTS_PAGE_SIZE, usePatientsPage } from './usePatientsPage';

export interface PatientListProps {
  onAddPatient: () => void;
  onViewPatient: (patientId: number) => void;
}

/** The search runs once typing has paused this long. */
export const SEARCH_PAUSE_MS = 200;
/** How long a copied cell shows its checkmark. */
export const COPIED_MARK_MS = 1500;

/** The page "patients": the paged, searchable list of the practice's patients. */
export function PatientList({ onAddPatient, onViewPatient }: PatientListProps) {
  const { t } = useTranslation();
  const { rows, total, page, loading, searching, load } = usePatientsPage();
  const [search, setSearch] = useState('');
  const [copiedKey, setCopiedKey] = useState<string | null>(null);
  const searchTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(
    () => () => {
      clearTimeout(searchTimer.current);
      clearTimeout(copiedTimer.current);
    },
    [],
  );

  const changeSearch = (text: string) => {
    setSearch(text);
    clearTimeout(searchTimer.current);
    searchTimer.current = setTimeout(() => void load(0, text, true), SEARCH_PAUSE_MS);
  };

  const copied = useCallback((cellKey: string) => {
    setCopiedKey(cellKey);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopiedKey(null), COPIED_MARK_MS);
  }, []);

  if (loading) {
    return (
      <Center h="100vh" data-testid="patient-list-loading">
        <Stack align="center" gap={10}>
          <Loader size="lg" />
          <Text c="dimmed">{t('patientList.loading')}</Text>
        </Stack>
      </Center>
    );
  }

  const pageCount = Math.max(1, Math.ceil(total / PATIENTS_PAGE_SIZE));
  const addButton = (text: string, tooltip: string, testId: string) => (
    <Tooltip label={tooltip}>
      <Button leftSection={<PlusIcon size={18} />} onClick={onAddPatient} data-testid={testId}>
        {text}
      </Button>
    </Tooltip>
  );

  return (
    <Stack h="100vh" p={24} gap={16} style={{ overflow: 'hidden' }} data-testid="patient-list">
      <PageHeader
        title={t('patientList.title')}
        actions={addButton(t('patientList.addPatient'), t('patientList.tooltips.addPatient'), 'patient-add')}
      />
      <Group gap={16} wrap="nowrap">
        <TextInput
          flex={1}
          maw={400}
          miw={0}
          placeholder={t('patientList.searchPlaceholder')}
          leftSection={searching ? <Loader size={14} data-testid="patient-search-spinner" /> : <SearchIcon size={16} />}
          value={search}
          onChange={(event) => changeSearch(event.currentTarget.value)}
          data-testid="patient-search"
        />
        <Text fz="sm" c="dimmed" style={{ whiteSpace: 'nowrap' }} data-testid="patient-total">
          {t('patientList.totalPatients', { count: total })}
        </Text>
      </Group>
      {rows.length === 0 ? (
        <Card withBorder radius="md" p="xl" data-testid="patient-list-empty">
          <Stack align="center" gap={14}>
            <Text fz="lg" fw={600} ta="center">
              {search !== '' ? t('patientList.noResults') : t('patientList.noPatients')}
            </Text>
            {search === '' &&
              addButton(t('patientList.addFirstPatient'), t('patientList.tooltips.addFirstPatient'), 'patient-add-first')}
          </Stack>
        </Card>
      ) : (
        <Card withBorder radius="md" p={0} flex={1} mih={0} style={{ overflow: 'auto' }}>
          <PatientsTable rows={rows} copiedKey={copiedKey} onCopied={copied} onViewPatient={onViewPatient} />
        </Card>
      )}
      {total > 0 && (
        <Group justify="center" gap={12} data-testid="patient-pager">
          <ActionIcon
            variant="default"
            disabled={page === 0 || loading}
            onClick={() => void load(page - 1, search, false)}
            data-testid="patient-page-prev"
          >
            <ChevronLeftIcon size={16} />
          </ActionIcon>
          <Text fz="sm" data-testid="patient-page-label">
            {t('patientList.page', { page: page + 1, total: pageCount })}
          </Text>
          <ActionIcon
            variant="default"
            disabled={page >= pageCount - 1 || loading}
            onClick={() => void load(page + 1, search, false)}
            data-testid="patient-page-next"
          >
            <ChevronRightIcon size={16} />
          </ActionIcon>
        </Group>
      )}
    </Stack>
  );
}
