import { ActionIcon, Anchor, Table } from '@mantine/core';
import type { PatientRow } from '../data';
import { useTranslation } from '../i18n';
import { CopyCell } from './CopyCell';
import { formatBirthDate } from './format-birth-date';
import { ArrowRightIcon } from './icons';

/** The same letters in both languages. */
export const GENDER_SHORT: Readonly<Record<string, string>> = { male: 'M', female: 'F' };

/** The gender column's text: any value other than those of GENDER_SHORT is shown as stored. */
export function genderShort(gender: string | null | undefined): string {
  const stored = gender ?? '';
  return Object.hasOwn(GENDER_SHORT, stored) ? GENDER_SHORT[stored] : stored;
}

export interface PatientsTableProps {
  rows: readonly PatientRow[];
  copiedKey: string | null;
  onCopied: (cellKey: string) => void;
  onViewPatient: (patientId: number) => void;
}

export function PatientsTable({ rows, copiedKey, onCopied, onViewPatient }: PatientsTableProps) {
  const { t } = useTranslation();
  const copyCell = (row: PatientRow, field: string, text: string | null | undefined) => {
    const cellKey = `${row.id}-${field}`;
    return (
      <Table.Td>
        <CopyCell cellKey={cellKey} text={text} copied={copiedKey === cellKey} onCopied={onCopied} />
      </Table.Td>
    );
  };

  return (
    <Table miw={840} stickyHeader highlightOnHover verticalSpacing={8} data-testid="patient-table">
      <Table.Thead>
        <Table.Tr>
          <Table.Th>{t('patientList.table.name')}</Table.Th>
          <Table.Th>{t('patientList.table.personalNumber')}</Table.Th>
          <Table.Th>{t('patientList.table.dateOfBirth')}</Table.Th>
          <Table.Th>{t('patientList.table.gender')}</Table.Th>
          <Table.Th>{t('patientList.table.phone')}</Table.Th>
          <Table.Th>{t('patientList.table.city')}</Table.Th>
          <Table.Th>{t('patientList.table.actions')}</Table.Th>
        </Table.Tr>
      </Table.Thead>
      <Table.Tbody>
        {rows.map((row) => (
          <Table.Tr key={row.id} data-testid="patient-row" data-patient-id={row.id}>
            <Table.Td>
              <Anchor component="button" type="button" fz="sm" fw={600} onClick={() => onViewPatient(row.id)} data-testid="patient-name">
                {row.first_name} {row.last_name}
              </Anchor>
            </Table.Td>
            {copyCell(row, 'pn', row.personal_number)}
            {copyCell(row, 'dob', formatBirthDate(row.date_of_birth))}
            <Table.Td fz="sm">{genderShort(row.gender)}</Table.Td>
            {copyCell(row, 'phone', row.phone)}
            {copyCell(row, 'city', row.city)}
            <Table.Td>
              <ActionIcon
                variant="subtle"
                size="sm"
                title={t('patientList.view')}
                aria-label={t('patientList.view')}
                onClick={() => onViewPatient(row.id)}
                data-testid="patient-view"
              >
                <ArrowRightIcon size={16} />
              </ActionIcon>
            </Table.Td>
          </Table.Tr>
        ))}
      </Table.Tbody>
    </Table>
  );
}
