// The settings screen's sections, in the order of its navigation, and the rule that picks the one
// shown from whatever the window asks for.

export const SETTINGS_SECTIONS = [
  { id: 'clinic', labelKey: 'settings.sections.clinic' },
  { id: 'branding', labelKey: 'settings.sections.branding' },
  { id: 'app', labelKey: 'settings.sections.app' },
  { id: 'modules', labelKey: 'settings.sections.modules' },
  { id: 'pdf', labelKey: 'settings.sections.pdf' },
  // The catalogue editor is the "manage" section, labelled as the services.
  { id: 'manage', labelKey: 'settings.sections.services' },
  { id: 'google', labelKey: 'settings.sections.google' },
  { id: 'data', labelKey: 'settings.sections.data' },
] as const;

export type SettingsSectionId = (typeof SETTINGS_SECTIONS)[number]['id'];

/** The section to show for the one asked for: itself when it is known, else "clinic". */
export function shownSection(section: string): SettingsSectionId {
  return SETTINGS_SECTIONS.find((entry) => entry.id === section)?.id ?? 'clinic';
}
