// The settings screen's record: starts with its initial values and is filled once per mount by
// the load task, which marks each part of the settings once it is in; a failing read ends the
// task, with the error on the console and the record marked so that the sections not read say so.
// Every change keeps the modules tab on a tab that exists.
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadSettingsScreenState } from './load-settings';
import { withAvailableModulesTab } from './modules-tab';
import { initialSettingsState, type SettingsScreenState, type SettingsStateChange, type StoredPart } from './settings-state';

export function useSettingsScreenState(): [SettingsScreenState, (change: SettingsStateChange) => void] {
  const [state, setRecord] = useState(initialSettingsState);
  const setState = useCallback((change: SettingsStateChange) => {
    setRecord((current) => withAvailableModulesTab({ ...current, ...(typeof change === 'function' ? change(current) : change) }));
  }, []);

  // Once per mount, even where a development render mounts effects twice.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const partLoaded = (part: StoredPart) => setState((current) => ({ loaded: { ...current.loaded, [part]: true } }));
    loadSettingsScreenState(setState, partLoaded).catch((error: unknown) => {
      console.error('[settings] the stored settings could not be read:', error);
      setState({ loadFailed: true });
    });
  }, [setState]);

  return [state, setState];
}
