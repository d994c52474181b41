// The read-only body of the personal-information card.
import { Badge, Divider, Group, Stack, Text } from '@mantine/core';
import type { ClinicalHistoryEntry, Guardian, Patient } from '../data';
import { useTranslation } from '../i18n';
import { formatDate } from '../visitTimes/timeSlots';
import { DetailItem } from './DetailItem';
import classes from './PatientForm.module.css';

export interface PersonalInfoViewProps {
  patient: Patient;
  guardians: readonly Guardian[];
  history: readonly ClinicalHistoryEntry[];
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

export function PersonalInfoView({ patient, guardians, history }: PersonalInfoViewProps) {
  const { t } = useTranslation();
  const field = (name: string) => t(`patientRegistration.fields.${name}`);
  const assessment = history[0]?.assessment;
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
      {patient.allergies && <DetailItem wide field="allergies" label={field('allergies')} value={patient.allergies} />}
      {patient.medicalHistory && <DetailItem wide field="medicalHistory" label={field('medicalHistory')} value={patient.medicalHistory} />}
      {assessment && <DetailItem wide field="lastAssessment" label={t('patientDetail.lastAssessment')} value={assessment} />}
    </div>
  );
}
