// The place suggestions hanging under the address input, over the content below it: a busy row
// while the first lookup runs, else one button per suggestion.
import { Group, Loader, Paper, Text, UnstyledButton } from '@mantine/core';
import { useTranslation } from '../i18n';
import { pickSuggestion } from './clinicLocationActions';
import type { SettingsSectionProps } from './settingsState';
import classes from './SuggestionList.module.css';

export function SuggestionList({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  const { locationStatus, suggestions, suggestionsBusy, suggestionPicking } = state;
  if (locationStatus !== 'unverified' || (!suggestionsBusy && suggestions.length === 0)) return null;
  return (
    <Paper
      data-testid="location-suggestions"
      withBorder
      shadow="md"
      radius={4}
      p={4}
      style={{ position: 'absolute', top: 'calc(100% + 2px)', left: 0, right: 0, zIndex: 10 }}
    >
      {suggestions.length === 0 ? (
        <Group gap={6} data-testid="location-suggestions-busy">
          <Loader size={12} />
          <Text size="sm" c="dimmed">
            {t('settings.google.locationChecking')}
          </Text>
        </Group>
      ) : (
        suggestions.map((suggestion) => (
          <UnstyledButton
            key={suggestion.placeId}
            data-testid="location-suggestion"
            className={classes.suggestion}
            disabled={suggestionPicking}
            onClick={() => void pickSuggestion(suggestion, setState)}
          >
            {suggestion.description}
          </UnstyledButton>
        ))
      )}
    </Paper>
  );
}
