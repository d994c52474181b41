import { Card, Center, Group, Loader, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { PageHeader } from '../widgets/PageHeader';
import { Pager, type PagerLook, type PagerTestIds } from '../widgets/Pager';
import { SearchBox } from '../widgets/SearchBox';
import { AddPatientButton } from './AddPatientButton';
import { PatientsTable } from './PatientsTable';
import tableClasses from './PatientsTable.module.css';
import { usePatientsPage } from './usePatientsPage';

export interface PatientListProps {
  onAddPatient: () => void;
  onViewPatient: (patientId: number) => void;
}

/** How long a copied cell shows its checkmark. */
export const COPIED_MARK_MS = 1500;

// The screen is the window's height and its page area's width whatever it holds, so its size and
// layout are declared independent of its content. A new page of rows, the total or the search
// icon then lays out only the screen, once, instead of the window's layout around it, which lays
// the table out again several times over (5 to 10 ms in the frame that draws the rows).
const SCREEN_STYLE = { overflow: 'hidden', contain: 'size layout' } as const;

// The pager: the previous and next buttons around "Page n of m".
const PAGER_LOOK: PagerLook = { row: { justify: 'center', gap: 12 }, arrowVariant: 'default', label: { fz: 'sm' } };
const PAGER_IDS: PagerTestIds = {
  pager: 'patient-pager',
  prev: 'patient-page-prev',
  label: 'patient-page-label',
  next: 'patient-page-next',
};

/** The page "patients": the paged, searchable list of the practice's patients. */
export function PatientList({ onAddPatient, onViewPatient }: PatientListProps) {
  const { t } = useTranslation();
  const { rows, total, counting, page, pageCount, loading, searching, search, changeSearch, step } = usePatientsPage();
  const [copiedKey, setCopiedKey] = useState<string | null>(null);
  const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(copiedTimer.current), []);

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
      <Center h="100%" data-testid="patient-list-loading">
        <Stack align="center" gap={10}>
          <Loader size="lg" />
          <Text c="dimmed">{t('patientList.loading')}</Text>
        </Stack>
      </Center>
    );
  }

  return (
    <Stack h="100%" p={24} gap={16} style={SCREEN_STYLE} data-testid="patient-list">
      {header}
      <Group gap={16} wrap="nowrap">
        <SearchBox
          value={search}
          placeholder={t('patientList.searchPlaceholder')}
          searching={searching}
          spinnerSize={14}
          testId="patient-search"
          onChange={changeSearch}
        />
        <Text fz="sm" c="dimmed" style={{ whiteSpace: 'nowrap' }} data-testid="patient-total">
          {counting ? '' : t('patientList.totalPatients', { count: total })}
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
        <Card withBorder radius="md" p={0} flex={1} mih={0} className={tableClasses.scroller} style={{ overflow: 'auto' }}>
          <PatientsTable rows={rows} copiedKey={copiedKey} onCopied={copied} onViewPatient={onViewPatient} />
        </Card>
      )}
      {total > 0 && (
        <Pager page={page} pageCount={pageCount} disabled={loading || counting} onStep={step} look={PAGER_LOOK} testIds={PAGER_IDS} />
      )}
    </Stack>
  );
}
