// Stand-in until the settings screen is built: names the screen so the settings window can be shown working.
export interface SettingsScreenProps { section: string; onSectionChange: (section: string) => void }
export function SettingsScreen({ section }: SettingsScreenProps) { return <div data-testid="stand-in-settings-screen" data-section={section}>SettingsScreen</div>; }
