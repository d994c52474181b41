// Stand-in until the settings screen is built: it shows the parts of the settings built so far,
// the services section, the vaccine schedule editor and the visit report's live preview.
import { ManageSection } from '../visits/ManageSection';
import { PediatricSettingsSection } from '../pediatric/PediatricSettingsSection';
import { useModuleEnabled } from '../shell/useModuleEnabled';
import { StoredBrandingPreview } from './StoredBrandingPreview';

export interface SettingsScreenProps { section: string; onSectionChange: (section: string) => void }
export function SettingsScreen({ section }: SettingsScreenProps) {
  const pediatrics = useModuleEnabled('pediatrics');
  return (
    <div data-testid="stand-in-settings-screen" data-section={section} style={{ height: '100vh', padding: 24, boxSizing: 'border-box', overflowY: 'auto' }}>
      <ManageSection />
      {pediatrics && (
        <div style={{ marginTop: 24 }}>
          <PediatricSettingsSection />
        </div>
      )}
      <StoredBrandingPreview />
    </div>
  );
}
