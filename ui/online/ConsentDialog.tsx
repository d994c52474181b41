import { Button, Group, Modal, Stack, Text } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { useEffect, useRef, useState } from 'react';
import { getDeviceId, setSetting } from '../data';
import { useTranslation } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { consentArguments, isAcceptAllowed, isContactMissing } from './consentRules';
import { submitConsent } from './consentSubmission';

export interface ConsentDialogProps {
  clinicName: string;
  email: string;
  phone: string;
  onClose: () => void;
}

const CONSENT_SETTING = 'data_sharing_consent';

/** Asks once whether the maker may keep the clinic's contact details. Accept stores "accepted"
 *  even when the record could not be sent, and tells the user it was not; Reject stores "rejected"
 *  and sends nothing; a dismissal stores nothing, so the question comes back at the next start. A
 *  failed store is told and keeps the dialog open. The dialog can be dismissed while Accept's
 *  record is on its way: it goes at once, and the answer is stored when the record's outcome
 *  comes. An answer's button is held from its first click until the dialog has gone, so that a
 *  second click sends and stores nothing more. */
export function ConsentDialog({ clinicName, email, phone, onClose }: ConsentDialogProps) {
  const { t } = useTranslation();
  const [typedPhone, setTypedPhone] = useState('');
  const accepting = useOneClickAction();
  const rejecting = useOneClickAction();
  const submitting = accepting.busy;
  // Whether the dialog has gone (dismissed while submitting, or taken away by the shell): a late
  // outcome then changes nothing on screen and does not ask to close again.
  const gone = useRef(false);
  useEffect(() => {
    gone.current = false;
    return () => {
      gone.current = true;
    };
  }, []);
  const details = { clinicName, email, phone };
  const contactMissing = isContactMissing(details);

  const dismiss = () => {
    // Accept's answer is still stored when its record's outcome comes, but asks no second close.
    if (submitting) gone.current = true;
    onClose();
  };

  const store = async (answer: 'accepted' | 'rejected') => {
    await setSetting(CONSENT_SETTING, answer);
    if (!gone.current) onClose();
  };

  const storeFailed = (error: unknown) => tellWriteFailed('consent', 'patientDetail.messages.saveError', error);

  const accept = () =>
    void accepting.run(async () => {
      try {
        await submitConsent(consentArguments(getDeviceId(), details, typedPhone));
      } catch (error) {
        tellWriteFailed('consent', 'consent.notSent', error);
      }
      await store('accepted');
    }, storeFailed);

  const reject = () => void rejecting.run(() => store('rejected'), storeFailed);

  const lines = [
    { label: t('settings.fields.clinicName'), value: clinicName },
    { label: t('settings.fields.email'), value: email },
    { label: t('settings.fields.phone'), value: phone },
  ].filter((line) => line.value.trim() !== '');

  return (
    <Modal
      opened
      onClose={dismiss}
      title={t('consent.title')}
      size="440px"
      centered
      data-testid="consent-dialog"
    >
      <Text fz="sm" display="block" mb="md">
        {t('consent.body')}
      </Text>
      <Stack gap="xs" mb="md">
        {lines.map((line) => (
          <Text key={line.label} fz="sm" data-testid="consent-detail">
            <Text span fw={600}>
              {line.label}
            </Text>
            {': '}
            {line.value}
          </Text>
        ))}
      </Stack>
      {contactMissing && (
        <OneLineInput
          type="tel"
          label={t('consent.fields.typedPhone')}
          placeholder={t('consent.fields.typedPhonePlaceholder')}
          required
          data-autofocus
          value={typedPhone}
          onChange={(e) => setTypedPhone(e.currentTarget.value)}
          data-testid="consent-typed-phone"
        />
      )}
      <Group justify="flex-end" gap="sm" mt="md">
        <Button variant="default" disabled={submitting || rejecting.busy} onClick={reject} data-testid="consent-reject">
          {t('consent.reject')}
        </Button>
        <Button
          disabled={submitting || rejecting.busy || !isAcceptAllowed(details, typedPhone)}
          onClick={accept}
          data-testid="consent-accept"
        >
          {submitting ? t('consent.accepting') : t('consent.accept')}
        </Button>
      </Group>
    </Modal>
  );
}
