// The settings window's content: the sub-navigation on the left and the section it shows on the
// right, every section a view of the one record the screen keeps, shown once the stored settings
// it shows are in. The window keeps which section is shown; an unknown one shows the clinic
// details.
import { Box, Stack } from '@mantine/core';
import type { ComponentType } from 'react';
import { BrandingSection } from './BrandingSection';
import { ClinicSection } from './ClinicSection';
import { DataSection } from './DataSection';
import { GoogleSection } from './GoogleSection';
import { LanguageSection } from './LanguageSection';
import { ManagePane } from './lazyEditors';
import { ModulesSection } from './ModulesSection';
import { PdfSection } from './PdfSection';
import { sectionLoaded, shownSection, type SettingsSectionId } from './sections';
import { SectionPending } from './SectionPending';
import type { SettingsSectionProps } from './settingsState';
import { SettingsNav } from './SettingsNav';
import { useSettingsScreenState } from './useSettingsScreenState';

export interface SettingsScreenProps {
  section: string;
  onSectionChange: (section: string) => void;
}

const SECTION_VIEWS: Record<SettingsSectionId, ComponentType<SettingsSectionProps>> = {
  clinic: ClinicSection,
  branding: BrandingSection,
  app: LanguageSection,
  modules: ModulesSection,
  pdf: PdfSection,
  manage: ManagePane,
  google: GoogleSection,
  data: DataSection,
};

export function SettingsScreen({ section, onSectionChange }: SettingsScreenProps) {
  const [state, setState] = useSettingsScreenState();
  const shown = shownSection(section);
  const View = SECTION_VIEWS[shown];
  return (
    <Box data-testid="settings-screen" data-section={shown} style={{ display: 'flex', height: '100%', width: '100%' }}>
      <SettingsNav shown={shown} onSelect={onSectionChange} />
      <Stack gap="md" p="lg" style={{ flex: 1, minWidth: 0, height: '100%', overflowY: 'auto', boxSizing: 'border-box' }}>
        {sectionLoaded(shown, state.loaded) ? (
          <View state={state} setState={setState} />
        ) : (
          <SectionPending section={shown} failure={state.loadFailure} />
        )}
      </Stack>
    </Box>
  );
}
