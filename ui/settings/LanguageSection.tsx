// The language section: one button per interface language, the current one filled and read as
// pressed. A choice that could not be stored is told, and the window goes back to the language
// before.
import { Button, Group, Input } from '@mantine/core';
import { LANGUAGE_CHOICES, useTranslation } from '../i18n';
import { SectionFrame } from './SectionFrame';
import { selectLanguage } from './selectLanguage';
import type { SettingsSectionProps } from './settingsState';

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
              aria-pressed={state.language === code}
              onClick={() => void selectLanguage(code, state.language, setState)}
            >
              {label}
            </Button>
          ))}
        </Group>
      </Input.Wrapper>
    </SectionFrame>
  );
}
