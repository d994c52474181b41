// Stand-in until the settings screen is built: it shows the services section, the one part of the
// settings that is built so far.
import { ManageSection } from '../visits/ManageSection';
import { StoredBrandingPreview } from './StoredBrandingPreview';

export interface SettingsScreenProps { section: string; onSectionChange: (section: string) => void }
export function SettingsScreen({ section }: SettingsScreenProps) {
  return (
    <div data-testid="stand-in-settings-screen" data-section={section} style={{ height: '100vh', padding: 24, boxSizing: 'border-box' }}>
      <ManageSection />
      <StoredBrandingPreview />
    </div>
  );
}
