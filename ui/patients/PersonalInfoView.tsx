// The read-only body of the personal-information card. The long texts (allergies, medical history,
// the last assessment) show their start, and the whole of each is read only when asked for.
import { Badge, Divider, Group, Stack, Text } from '@mantine/core';
import { useCallback } from 'react';
import {
  getPatientById,
  getPatientClinicalHistory,
  type Guardian,
  type PatientLongField,
  type PatientOverview,
  type TextStart,
} from '../data';
import { useTranslation } from '../i18n';
import { formatDate } from '../visitTimes/timeSlots';
import { DetailItem } from './DetailItem';
import { LongTextItem } from './LongTextItem';
import classes from './PatientForm.module.css';

export interface PersonalInfoViewProps {
  patient: PatientOverview;
  guardians: readonly Guardian[];
  lastAssessment: TextStart | null;
}

function GuardianLine({ guardian }: { guardian: Guardian }) {
  const { t } = useTranslation();
  return (
    <Group gap={6} data-testid="detail-guardian">
      <Text size="sm" fw={600}>
        {guardian.name}
      </Text>
      {guardian.relationship && <Text size="sm">({t(`guardian.relationship.${guardian.relationship}`)})</Text>}
      {guardian.isPrimary && (
        <Badge tt="none" size="sm" variant="light">
          {t('guardian.primary')}
        </Badge>
      )}
      {guardian.phone && <Text size="sm">· {guardian.phone}</Text>}
      {guardian.email && <Text size="sm">· {guardian.email}</Text>}
    </Group>
  );
}

export function PersonalInfoView({ patient, guardians, lastAssessment }: PersonalInfoViewProps) {
  const { t } = useTranslation();
  const field = (name: string) => t(`patientRegistration.fields.${name}`);
  const { id } = patient;
  const wholeField = useCallback(
    (name: PatientLongField) => async () => (await getPatientById(id))?.[name] ?? null,
    [id],
  );
  const wholeAssessment = useCallback(async () => (await getPatientClinicalHistory(id))[0]?.assessment ?? null, [id]);
  return (
    <div className={classes.grid} data-testid="personal-info-view">
      <DetailItem field="firstName" label={field('firstName')} value={patient.firstName} />
      <DetailItem field="lastName" label={field('lastName')} value={patient.lastName} />
      <DetailItem field="personalNumber" label={field('personalNumber')} value={patient.personalNumber} />
      <DetailItem field="dateOfBirth" label={field('dateOfBirth')} value={patient.dateOfBirth ? formatDate(patient.dateOfBirth) : ''} />
      <DetailItem field="gender" label={field('gender')} value={patient.gender ? field(patient.gender) : ''} />
      <DetailItem field="phone" label={field('phone')} value={patient.phone} />
      <DetailItem field="email" label={field('email')} value={patient.email} />
      <DetailItem field="city" label={field('city')} value={patient.city} />
      <DetailItem field="bloodType" label={field('bloodType')} value={patient.bloodType} />
      {guardians.length > 0 && (
        <Stack gap={4} className={classes.wide}>
          <Text size="xs" fw={600} c="dimmed">
            {t('guardian.sectionTitle')}
          </Text>
          {guardians.map((guardian) => (
            <GuardianLine key={guardian.id} guardian={guardian} />
          ))}
        </Stack>
      )}
      <Divider className={classes.wide} />
      {patient.allergies && (
        <LongTextItem field="allergies" label={field('allergies')} value={patient.allergies} loadWhole={wholeField('allergies')} />
      )}
      {patient.medicalHistory && (
        <LongTextItem
          field="medicalHistory"
          label={field('medicalHistory')}
          value={patient.medicalHistory}
          loadWhole={wholeField('medicalHistory')}
        />
      )}
      {lastAssessment && (
        <LongTextItem field="lastAssessment" label={t('patientDetail.lastAssessment')} value={lastAssessment} loadWhole={wholeAssessment} />
      )}
    </div>
  );
}
