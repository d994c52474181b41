// The clinic section: the practice's identity, its medical director and its opening hours, kept
// in the screen's record while typed and written only by Save. A Save that fails is told, and the
// typed values stay for another press.
import { Button, Group, Text } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { useTranslation } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { ClinicLocationBlock } from './ClinicLocationBlock';
import { saveClinicDetails } from './saveClinicDetails';
import { triggerSavedIndicator } from './savedIndicator';
import { SectionFrame } from './SectionFrame';
import type { SettingsScreenState, SettingsSectionProps } from './settingsState';
import { SuggestionList } from './SuggestionList';
import { TwoColumnGrid, WideCell } from './TwoColumnGrid';

type TextField = 'clinicName' | 'doctorName' | 'doctorTitle' | 'phone' | 'address' | 'city' | 'email' | 'openTime' | 'closeTime';

interface FieldSpec {
  field: TextField;
  labelKey: string;
  type?: 'tel' | 'email' | 'time';
  placeholder?: string;
  hintKey?: string;
  wide?: boolean;
}

const FIELDS: FieldSpec[] = [
  { field: 'clinicName', labelKey: 'settings.fields.clinicName' },
  { field: 'doctorName', labelKey: 'settings.fields.doctorName' },
  { field: 'doctorTitle', labelKey: 'settings.fields.doctorTitle', placeholder: 'Dr., Prof., ...' },
  { field: 'phone', labelKey: 'settings.fields.phone', type: 'tel' },
  { field: 'address', labelKey: 'settings.fields.address', hintKey: 'settings.google.locationHint', wide: true },
  { field: 'city', labelKey: 'settings.fields.city' },
  // The webview's own e-mail check never runs: there is no form to submit.
  { field: 'email', labelKey: 'settings.fields.email', type: 'email' },
  { field: 'openTime', labelKey: 'settings.fields.openTime', type: 'time', hintKey: 'settings.fields.hoursHint' },
  { field: 'closeTime', labelKey: 'settings.fields.closeTime', type: 'time' },
];

export function ClinicSection({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();

  const save = async (record: SettingsScreenState) => {
    try {
      await saveClinicDetails(record);
    } catch (error) {
      tellWriteFailed('settings: clinic details', 'patientDetail.messages.saveError', error);
      return;
    }
    triggerSavedIndicator((saveStatus) => setState({ saveStatus }));
  };

  const actions = (
    <Group justify="flex-end" pt="lg" gap="sm">
      {state.saveStatus === 'saved' && (
        <Text c="green" size="sm" data-testid="clinic-saved">
          {t('settings.buttons.saved')}
        </Text>
      )}
      <Button data-testid="clinic-save" disabled={state.saveStatus === 'saving'} onClick={() => void save(state)}>
        {t('settings.buttons.save')}
      </Button>
    </Group>
  );

  return (
    <SectionFrame titleKey="settings.sections.clinic" actions={actions}>
      <TwoColumnGrid>
        {FIELDS.map(({ field, labelKey, type, placeholder, hintKey, wide }) => {
          const input = (
            <OneLineInput
              key={field}
              data-testid={`clinic-field-${field}`}
              label={t(labelKey)}
              description={hintKey ? t(hintKey) : undefined}
              inputWrapperOrder={['label', 'input', 'description']}
              type={type ?? 'text'}
              placeholder={placeholder}
              value={state[field]}
              onChange={(event) => setState({ [field]: event.currentTarget.value })}
              inputContainer={
                field === 'address'
                  ? (children) => (
                      <div style={{ position: 'relative' }}>
                        {children}
                        <SuggestionList state={state} setState={setState} />
                      </div>
                    )
                  : undefined
              }
            />
          );
          if (!wide) return input;
          return (
            <WideCell key={field}>
              {input}
              {field === 'address' && <ClinicLocationBlock state={state} setState={setState} />}
            </WideCell>
          );
        })}
      </TwoColumnGrid>
    </SectionFrame>
  );
}
