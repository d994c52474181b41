// The modules section's tabs: "general" always, "pediatrics" only while that module is on.
import type { ModulesTab, SettingsScreenState } from './settingsState';

/** The tab to show: the one selected, unless it is the tab of a module that is off. */
export function availableModulesTab(tab: ModulesTab, moduleFlags: Record<string, boolean>): ModulesTab {
  return tab === 'pediatrics' && moduleFlags.pediatrics !== true ? 'general' : tab;
}

/** The record with its tab fallen back to "general" where the selected tab has gone. */
export function withAvailableModulesTab(state: SettingsScreenState): SettingsScreenState {
  const modulesTab = availableModulesTab(state.modulesTab, state.moduleFlags);
  return modulesTab === state.modulesTab ? state : { ...state, modulesTab };
}
