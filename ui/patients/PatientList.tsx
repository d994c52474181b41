import { Card, Center, Group, Loader, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
import { AddPatientButton } from './AddPatientButton';
import { PatientSearchBox } from './PatientSearchBox';
import { PatientsPager } from './PatientsPager';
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

// The screen is the window's height and its page area's width whatever it holds, so its size and
// layout are declared independent of its content. A new page of rows, the total or the search
// icon then lays out only the screen, once, instead of the window's layout around it, which lays
// the table out again several times over (5 to 10 ms in the frame that draws the rows).
const SCREEN_STYLE = { overflow: 'hidden', contain: 'size layout' } as const;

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

  const changeSearch = useCallback(
    (text: string) => {
      setSearch(text);
      clearTimeout(searchTimer.current);
      searchTimer.current = setTimeout(() => void load(0, text, true), SEARCH_PAUSE_MS);
    },
    [load],
  );

  const step = useCallback((toPage: number) => void load(toPage, search, false), [load, search]);

  const copied = useCallback((cellKey: string) => {
    setCopiedKey(cellKey);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopiedKey(null), COPIED_MARK_MS);
  }, []);

  // The parts are drawn again only when their own values change: the search's turning icon and
  // a typed letter redraw the search box alone, and an arrived page skips the header.
  const header = useMemo(
    () => (
      <PageHeader
        title={t('patientList.title')}
        actions={
          <AddPatientButton
            text={t('patientList.addPatient')}
            tooltip={t('patientList.tooltips.addPatient')}
            testId="patient-add"
            onClick={onAddPatient}
          />
        }
      />
    ),
    [t, onAddPatient],
  );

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

  return (
    <Stack h="100vh" p={24} gap={16} style={SCREEN_STYLE} data-testid="patient-list">
      {header}
      <Group gap={16} wrap="nowrap">
        <PatientSearchBox value={search} searching={searching} onChange={changeSearch} />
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
            {search === '' && (
              <AddPatientButton
                text={t('patientList.addFirstPatient')}
                tooltip={t('patientList.tooltips.addFirstPatient')}
                testId="patient-add-first"
                onClick={onAddPatient}
              />
            )}
          </Stack>
        </Card>
      ) : (
        <Card withBorder radius="md" p={0} flex={1} mih={0} style={{ overflow: 'auto' }}>
          <PatientsTable rows={rows} copiedKey={copiedKey} onCopied={copied} onViewPatient={onViewPatient} />
        </Card>
      )}
      {total > 0 && <PatientsPager page={page} pageCount={pageCount} disabled={loading} onStep={step} />}
    </Stack>
  );
}
