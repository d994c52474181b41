// The first-run wizard: six fixed steps (language, clinic, doctor, logo, Google, done) in one
// panel filling the main window. Entries live here until Finish stores them; only the language is
// stored at once, so that a start before Finish shows the wizard in the language chosen. A write
// that fails is told; Finish can then be pressed again. Once it has gone through, Finish stays
// held until the wizard has gone.
import { Box, Button, Center, Group, Paper, Stack, Text, Title } from '@mantine/core';
import { useState } from 'react';
import { setSetting } from '../data';
import { changeLanguage, i18n, useTranslation, type LanguageCode } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { initialEntries, type OnboardingEntries } from './entries';
import { finishOnboarding } from './finishOnboarding';
import { ProgressDots } from './ProgressDots';
import { StepContent } from './StepContent';
import { LAST_STEP, ONBOARDING_STEPS, canLeaveStep } from './steps';
import { useGoogleConnection } from './useGoogleConnection';

export interface OnboardingWizardProps {
  onComplete: () => void;
}

export default function OnboardingWizard({ onComplete }: OnboardingWizardProps) {
  const { t } = useTranslation();
  const [index, setIndex] = useState(0);
  const [entries, setEntries] = useState<OnboardingEntries>(() => initialEntries(i18n.language));
  const finishing = useOneClickAction();
  const saving = finishing.busy;
  const google = useGoogleConnection();
  const step = ONBOARDING_STEPS[index];
  const mayLeave = canLeaveStep(step, entries);

  const change = (patch: Partial<OnboardingEntries>) => setEntries((current) => ({ ...current, ...patch }));
  const next = () => {
    if (mayLeave) setIndex((current) => Math.min(current + 1, LAST_STEP));
  };
  const back = () => setIndex((current) => Math.max(current - 1, 0));

  const chooseLanguage = async (code: LanguageCode) => {
    change({ language: code });
    await changeLanguage(code);
    try {
      await setSetting('language', code);
    } catch (error) {
      tellWriteFailed('onboarding', 'patientDetail.messages.saveError', error);
    }
  };

  const finish = () =>
    void finishing.run(
      async () => {
        await finishOnboarding(entries, google.account !== null);
        onComplete();
      },
      (error) => tellWriteFailed('onboarding', 'patientDetail.messages.saveError', error),
    );

  const forward =
    step === 'done' ? (
      <Button onClick={finish} disabled={saving} loading={saving} data-testid="onboarding-finish">
        {t('onboarding.done.finish')}
      </Button>
    ) : (
      <Group gap="xs">
        {(step === 'logo' || (step === 'google' && google.account === null)) && (
          <Button variant="transparent" onClick={next} data-testid="onboarding-skip">
            {t('onboarding.skip')}
          </Button>
        )}
        <Button onClick={next} disabled={!mayLeave} data-testid="onboarding-next">
          {t('onboarding.next')}
        </Button>
      </Group>
    );

  return (
    <Center mih="100vh" p="xl" data-testid="onboarding-wizard" data-step={step}>
      <Paper w="100%" maw={520} p="xl" withBorder radius="md">
        <Stack gap="lg">
          {step !== 'done' && <ProgressDots count={LAST_STEP} current={index} />}
          <Stack gap={4} align="center" ta="center">
            <Title order={1} size="h2" data-testid="onboarding-title">
              {t(`onboarding.${step}.title`)}
            </Title>
            <Text c="dimmed">{t(`onboarding.${step}.subtitle`)}</Text>
          </Stack>
          <StepContent
            step={step}
            entries={entries}
            onChange={change}
            onChooseLanguage={(code) => {
              chooseLanguage(code).catch((error: unknown) => console.error('[onboarding] the language could not be switched:', error));
            }}
            onEnter={next}
            google={google}
          />
          <Group justify="space-between" mt="xs">
            {step === 'welcome' ? (
              <Box />
            ) : (
              <Button variant="subtle" onClick={back} disabled={saving} data-testid="onboarding-back">
                {t('onboarding.back')}
              </Button>
            )}
            {forward}
          </Group>
        </Stack>
      </Paper>
    </Center>
  );
}
