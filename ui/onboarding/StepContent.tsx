// The content of one wizard step: the language buttons, the text fields, the image field or the
// Google control. Enter in a text field asks to go on; the wizard decides whether it may.
import { Button, Group, Input, Stack, Text } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import type { KeyboardEvent } from 'react';
import { LANGUAGE_CHOICES, useTranslation, type LanguageCode } from '../i18n';
import { ImageField } from '../settings/image/ImageField';
import type { OnboardingEntries } from './entries';
import type { OnboardingStep } from './steps';
import type { GoogleConnection } from './useGoogleConnection';

export interface StepContentProps {
  step: OnboardingStep;
  entries: OnboardingEntries;
  onChange: (change: Partial<OnboardingEntries>) => void;
  onChooseLanguage: (code: LanguageCode) => void;
  onEnter: () => void;
  google: GoogleConnection;
}

export function StepContent({ step, entries, onChange, onChooseLanguage, onEnter, google }: StepContentProps) {
  const { t } = useTranslation();
  const enter = (event: KeyboardEvent) => {
    if (event.key === 'Enter') onEnter();
  };
  const field = (key: 'clinicName' | 'city' | 'doctorName' | 'doctorTitle', testId: string) => ({
    value: entries[key],
    onChange: (event: { currentTarget: HTMLInputElement }) => onChange({ [key]: event.currentTarget.value }),
    onKeyDown: enter,
    'data-testid': testId,
  });

  switch (step) {
    case 'welcome':
      return (
        <Input.Wrapper label={t('onboarding.welcome.languageLabel')} styles={{ label: { width: '100%', textAlign: 'center' } }}>
          <Group gap="sm" justify="center" mt="sm">
            {LANGUAGE_CHOICES.map(({ code, label }) => (
              <Button
                key={code}
                data-testid={`onboarding-language-${code}`}
                variant={entries.language === code ? 'filled' : 'outline'}
                onClick={() => onChooseLanguage(code)}
              >
                {label}
              </Button>
            ))}
          </Group>
        </Input.Wrapper>
      );
    case 'clinic':
      return (
        <Stack gap="md">
          <OneLineInput
            label={t('settings.fields.clinicName')}
            required
            placeholder={t('onboarding.clinic.namePlaceholder')}
            autoFocus
            {...field('clinicName', 'onboarding-clinic-name')}
          />
          <OneLineInput label={t('settings.fields.city')} {...field('city', 'onboarding-city')} />
        </Stack>
      );
    case 'doctor':
      return (
        <Stack gap="md">
          <OneLineInput
            label={t('settings.fields.doctorName')}
            required
            placeholder={t('onboarding.doctor.namePlaceholder')}
            autoFocus
            {...field('doctorName', 'onboarding-doctor-name')}
          />
          <OneLineInput label={t('settings.fields.doctorTitle')} placeholder="Dr., Prof., ..." {...field('doctorTitle', 'onboarding-doctor-title')} />
        </Stack>
      );
    case 'logo':
      return (
        <Group justify="center">
          <ImageField
            value={entries.logo}
            onChange={(logo) => onChange({ logo })}
            targetWidth={512}
            targetHeight={512}
            label={t('settings.fields.logo')}
            hint={t('settings.fields.logoHint')}
          />
        </Group>
      );
    case 'google':
      return (
        <Group justify="center">
          {google.account ? (
            <Text size="sm" c="green.7" data-testid="onboarding-google-connected">
              {'✓ '}
              {t('settings.google.connectedAs', { email: google.account.email })}
            </Text>
          ) : (
            <Button variant="outline" disabled={google.connecting} onClick={google.connect} data-testid="onboarding-google-connect">
              {google.connecting ? t('settings.google.connecting') : t('settings.google.connectButton')}
            </Button>
          )}
        </Group>
      );
    case 'done':
      return null;
  }
}
