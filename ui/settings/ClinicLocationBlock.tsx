// Under the clinic's address: the lookups while no location is confirmed, a spinner while one
// runs, the verified mark once confirmed, and the map picker.
import { Button, Group, Loader, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { LocationPickerDialog } from '../online/LocationPickerDialog';
import { changeLocation, confirmPickedLocation, verifyLocation } from './clinicLocationActions';
import type { SettingsSectionProps } from './settingsState';
import { useSuggestionLookup } from './useSuggestionLookup';

export function ClinicLocationBlock({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  useSuggestionLookup(state.address, state.locationStatus, setState);
  const openPicker = () => setState({ pickerOpen: true });
  const pickButton = (variant: 'outline' | 'subtle') => (
    <Button size="xs" variant={variant} onClick={openPicker} data-testid="location-pick-on-map">
      {t('settings.google.locationPickOnMapButton')}
    </Button>
  );

  let view;
  if (state.locationStatus === 'checking') {
    view = (
      <Group gap={6} data-testid="location-checking">
        <Loader size={12} />
        <Text size="sm">{t('settings.google.locationChecking')}</Text>
      </Group>
    );
  } else if (state.locationStatus === 'confirmed' && state.clinicLocation) {
    view = (
      <Group gap="xs">
        <Text size="sm" c="green" data-testid="location-verified">
          {'✓ '}
          {t('settings.google.locationVerified')}
        </Text>
        <Button size="xs" variant="subtle" onClick={() => changeLocation(setState)} data-testid="location-change">
          {t('settings.google.locationChangeButton')}
        </Button>
        {pickButton('subtle')}
      </Group>
    );
  } else if (state.locationStatus === 'unverified') {
    view = (
      <Group gap="xs">
        <Button size="xs" variant="outline" onClick={() => void verifyLocation(state, setState)} data-testid="location-verify">
          {t('settings.google.locationVerifyButton')}
        </Button>
        {pickButton('outline')}
      </Group>
    );
  }

  return (
    <>
      <div data-testid="location-block" style={{ marginTop: 8 }}>
        {view}
      </div>
      <LocationPickerDialog
        open={state.pickerOpen}
        initialLocation={state.clinicLocation}
        onClose={() => setState({ pickerOpen: false })}
        onConfirm={(result) => void confirmPickedLocation(result, setState)}
      />
    </>
  );
}
