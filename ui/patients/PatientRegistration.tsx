import { Card, Stack } from '@mantine/core';
import { useTranslation } from '../i18n';
import { trackEvent } from '../shell/api/analytics';
import { showMessageBox } from '../shell/api/messageBox';
import { PageHeader } from '../widgets/PageHeader';
import type { PatientFormValues } from './patientFormValues';
import { PatientForm } from './PatientForm';

export type RegistrationValues = PatientFormValues;

export interface PatientRegistrationProps {
  onSuccess?: (patientId: number, values: RegistrationValues) => void;
  initialValues?: Partial<RegistrationValues>;
  /** The page registers the patient of a booking made on the schedule. */
  fromSession: boolean;
}

/** The page "register": the header and the registration form. After a registration it sends
 *  `patient_registered`, confirms it (not for a booking's patient) and then reports it. */
export function PatientRegistration({ onSuccess, initialValues, fromSession }: PatientRegistrationProps) {
  const { t } = useTranslation();

  const registered = async (patientId: number, values: RegistrationValues) => {
    void trackEvent('patient_registered');
    if (!fromSession) {
      // The page's own alert does not wait for its box; this one resolves once the box is closed.
      try {
        await showMessageBox(t('patientRegistration.messages.success'));
      } catch (error) {
        console.error('[patients] the confirmation could not be shown:', error);
      }
    }
    onSuccess?.(patientId, values);
  };

  return (
    <Stack mih="100%" p={24} gap={20} data-testid="patient-registration">
      <PageHeader
        title={t('patientRegistration.title')}
        subtitle={fromSession ? t('patientRegistration.fromSessionSubtitle') : t('patientRegistration.subtitle')}
      />
      {/* The form's first section, "Personal Information", heads the card: a header of the same
          text above it would say it twice. */}
      <Card withBorder radius="md" p="lg">
        <PatientForm initialValues={initialValues} onSuccess={(id, values) => void registered(id, values)} />
      </Card>
    </Stack>
  );
}
