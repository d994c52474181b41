// A module switch: the record shows the new flag at once, then the module registry stores it and
// tells the window's listeners; a flag that could not be stored is told and shown off or on again
// as it is stored.
import { setModuleEnabled } from '../shell/api/modules';
import type { SettingsStateChange } from './settingsState';
import { showThenStore } from './showThenStore';

export function toggleModule(id: string, on: boolean, previous: boolean, setState: (change: SettingsStateChange) => void): Promise<void> {
  const moduleSwitch = {
    name: `module ${id}`,
    show: (shown: boolean) => setState((state) => ({ moduleFlags: { ...state.moduleFlags, [id]: shown } })),
    store: (shown: boolean) => setModuleEnabled(id, shown),
  };
  return showThenStore(moduleSwitch, on, previous);
}
