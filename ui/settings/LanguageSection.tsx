// The language section: one button per interface language, the current one filled. A choice that
// could not be stored is told; the window keeps the language it switched to, and pressing the
// button again stores it.
import { Button, Group, Input } from '@mantine/core';
import { LANGUAGE_CHOICES, useTranslation } from '../i18n';
import { tellWriteFailed } from '../shell/tell-user';
import { SectionFrame } from './SectionFrame';
import { selectLanguage } from './select-language';
import type { SettingsSectionProps } from './settings-state';

export function LanguageSection({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  return (
    <SectionFrame titleKey="settings.sections.app">
      <Input.Wrapper label={t('settings.fields.language')} mt="md">
        <Group gap="sm" mt="md">
          {LANGUAGE_CHOICES.map(({ code, label }) => (
            <Button
              key={code}
              data-testid={`settings-language-${code}`}
              variant={state.language === code ? 'filled' : 'outline'}
              onClick={() =>
                selectLanguage(code, setState).catch((error: unknown) =>
                  tellWriteFailed('settings: language', 'patientDetail.messages.saveError', error),
                )
              }
            >
              {label}
            </Button>
          ))}
        </Group>
      </Input.Wrapper>
    </SectionFrame>
  );
}
