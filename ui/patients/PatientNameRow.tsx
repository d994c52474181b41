import { Avatar, Group, Stack, Text, Title } from '@mantine/core';
import { memo } from 'react';
import type { Patient, PatientLongField } from '../data';
import { useTranslation } from '../i18n';
import { ageLabel } from '../pediatric/ageLabel';
import { formatDate } from '../visitTimes/timeSlots';
import { formatInstantDate } from './patientVisits';
import { PAGE_START } from '../widgets/pageFocus';

export interface PatientNameRowProps {
  patient: Omit<Patient, PatientLongField>;
  lastVisitAt: string | null;
  pediatrics: boolean;
}

/** The first character of each name, upper-cased. */
export function initialsOf(patient: Pick<Patient, 'firstName' | 'lastName'>): string {
  return `${patient.firstName.charAt(0)}${patient.lastName.charAt(0)}`.toUpperCase();
}

export const PatientNameRow = memo(function PatientNameRow({ patient, lastVisitAt, pediatrics }: PatientNameRowProps) {
  const { t } = useTranslation();
  const born = patient.dateOfBirth
    ? t('patientDetail.birthday', { date: formatDate(patient.dateOfBirth) }) + (pediatrics ? ` · ${ageLabel(t, patient.dateOfBirth)}` : '')
    : null;
  return (
    // The last-visit text is one unit: on a narrow window it moves under the name as a whole
    // instead of splitting its date over two lines.
    <Group justify="space-between" wrap="wrap" style={{ rowGap: 4 }}>
      <Group gap="md" wrap="nowrap" miw={0}>
        <Avatar size={48} radius="xl" color="blue" variant="filled" data-testid="patient-initials">
          {initialsOf(patient)}
        </Avatar>
        <Stack gap={0}>
          <Title order={1} size="h2" {...PAGE_START} data-testid="patient-name">
            {`${patient.firstName} ${patient.lastName}`}
          </Title>
          {born !== null && (
            <Text size="sm" c="dimmed" data-testid="patient-birthday">
              {born}
            </Text>
          )}
        </Stack>
      </Group>
      {lastVisitAt !== null && (
        <Text size="sm" c="dimmed" style={{ whiteSpace: 'nowrap' }} data-testid="patient-last-visit">
          {t('patientDetail.lastVisit', { date: formatInstantDate(lastVisitAt) })}
        </Text>
      )}
    </Group>
  );
});
