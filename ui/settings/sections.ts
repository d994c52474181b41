// The settings screen's sections, in the order of its navigation, the rule that picks the one
// shown from whatever the window asks for, and the parts of the stored settings each one shows.
import type { SettingsScreenState, StoredPart } from './settingsState';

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

/** What each section shows of the stored settings (the previews show the clinic details and the
 *  branding too). Until all of it has been read, the section cannot be used: a control there
 *  would show, and its Save or its write would store, a value that is not the stored one. The
 *  services editor and the data section read what they need themselves. */
const SECTION_PARTS: Record<SettingsSectionId, readonly StoredPart[]> = {
  clinic: ['clinic', 'location'],
  branding: ['clinic', 'branding'],
  app: ['language'],
  modules: ['modules'],
  pdf: ['clinic', 'branding', 'pdf'],
  manage: [],
  google: ['google'],
  data: [],
};

/** Whether every part of the stored settings that the section shows has been read. */
export function sectionLoaded(section: SettingsSectionId, loaded: SettingsScreenState['loaded']): boolean {
  return SECTION_PARTS[section].every((part) => loaded[part]);
}

export function sectionLabelKey(section: SettingsSectionId): string {
  return SETTINGS_SECTIONS.find((entry) => entry.id === section)!.labelKey;
}
