// The settings screen's record: starts with its initial values and is filled once per mount by
// the load task, a part of the settings at a time, each marked once it is in; a failing read ends the
// task, with the error on the console and the record marked so that the sections not read say so
// and why.
// Every change keeps the modules tab on a tab that exists.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isSecretStoreFailure } from '../online/googleAccount';
import { loadSettingsScreenState } from './loadSettings';
import { withAvailableModulesTab } from './modulesTab';
import { initialSettingsState, type SettingsScreenState, type SettingsStateChange, type StoredPart } from './settingsState';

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
    // The values read are handed to the screen a part at a time (and what was read of a part
    // when a read fails or the task ends), so that the screen is drawn again once a part, not once a value.
    let read: Partial<SettingsScreenState> = {};
    const take = () => {
      const change = read;
      read = {};
      return change;
    };
    const gather = (change: Partial<SettingsScreenState>) => {
      read = { ...read, ...change };
    };
    const partLoaded = (part: StoredPart) => {
      const change = take();
      setState((current) => ({ ...change, loaded: { ...current.loaded, [part]: true } }));
    };
    loadSettingsScreenState(gather, partLoaded).then(
      () => {
        const rest = take();
        if (Object.keys(rest).length > 0) setState(rest);
      },
      (error: unknown) => {
        console.error('[settings] the stored settings could not be read:', error);
        setState({ ...take(), loadFailure: isSecretStoreFailure(error) ? 'secretStore' : 'settings' });
      },
    );
  }, [setState]);

  return [state, setState];
}
