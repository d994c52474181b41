// The settings screen's record: starts with its initial values and is filled once per mount by
// the load task; a failing read ends the task, with the error on the console only.
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadSettingsScreenState } from './load-settings';
import { initialSettingsState, type SettingsScreenState, type SettingsStateChange } from './settings-state';

export function useSettingsScreenState(): [SettingsScreenState, (change: SettingsStateChange) => void] {
  const [state, setRecord] = useState(initialSettingsState);
  const setState = useCallback((change: SettingsStateChange) => {
    setRecord((current) => ({ ...current, ...(typeof change === 'function' ? change(current) : change) }));
  }, []);

  // Once per mount, even where a development render mounts effects twice.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    loadSettingsScreenState(setState).catch((error: unknown) => {
      console.error('[settings] the stored settings could not be read:', error);
    });
  }, [setState]);

  return [state, setState];
}
