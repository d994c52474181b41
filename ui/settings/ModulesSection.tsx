// The modules section: the specialty modules' switches under "General", and, while pediatrics is
// on, its vaccine-schedule editor under its own tab. A switch whose state could not be stored is
// told, and shows the stored state again, as the other settings' controls do.
import { Stack, Switch, Tabs, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { SPECIALTY_MODULES } from '../shell/api/modules';
import { LazyPediatricSettingsSection } from './lazyEditors';
import { SectionFrame } from './SectionFrame';
import type { ModulesTab, SettingsSectionProps } from './settingsState';
import { toggleModule } from './toggleModule';

export function ModulesSection({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  const pediatrics = state.moduleFlags.pediatrics === true;
  const tabs = (
    <Tabs value={state.modulesTab} onChange={(tab) => tab && setState({ modulesTab: tab as ModulesTab })}>
      <Tabs.List>
        <Tabs.Tab value="general" data-testid="modules-tab-general">
          {t('settings.modules.generalTab')}
        </Tabs.Tab>
        {pediatrics && (
          <Tabs.Tab value="pediatrics" data-testid="modules-tab-pediatrics">
            {t('settings.sections.pediatrics')}
          </Tabs.Tab>
        )}
      </Tabs.List>
    </Tabs>
  );
  return (
    <SectionFrame titleKey="settings.sections.modules" above={tabs}>
      {state.modulesTab === 'pediatrics' ? (
        <LazyPediatricSettingsSection />
      ) : (
        <>
          <Text size="sm" c="dimmed" mb="md">
            {t('settings.modules.hint')}
          </Text>
          <Stack gap="lg">
            {SPECIALTY_MODULES.map(({ id, labelKey, descKey }) => (
              <div key={id}>
                <Switch
                  data-testid={`module-switch-${id}`}
                  label={t(labelKey)}
                  checked={state.moduleFlags[id] === true}
                  onChange={(event) => void toggleModule(id, event.currentTarget.checked, state.moduleFlags[id] === true, setState)}
                />
                <Text size="sm" c="dimmed" pl={44} mt="xs">
                  {t(descKey)}
                </Text>
              </div>
            ))}
          </Stack>
        </>
      )}
    </SectionFrame>
  );
}
