// A module switch: the record shows the new flag at once, then the module registry stores it and
// tells the window's listeners.
import { setModuleEnabled } from '../shell/modules';
import type { SettingsStateChange } from './settings-state';

export async function toggleModule(id: string, on: boolean, setState: (change: SettingsStateChange) => void): Promise<void> {
  setState((state) => ({ moduleFlags: { ...state.moduleFlags, [id]: on } }));
  await setModuleEnabled(id, on);
}
