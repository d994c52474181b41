import { useEffect, useState } from 'react';

/**
 * Mounts a dialog only once it is first asked to open, for screens that mount with dialogs closed:
 * a closed dialog of the toolkit still mounts its portal, overlay state and focus handling. On the
 * first opening the dialog is mounted closed for one render and then opened, so that it opens with
 * its transition as one mounted from the start would; from then on it stays mounted, so that it
 * closes with its transition too. Returns whether to mount it and whether it is open.
 */
export function useDialogMount(opened: boolean): { mounted: boolean; opened: boolean } {
  const [stage, setStage] = useState<'unmounted' | 'closed' | 'ready'>(opened ? 'closed' : 'unmounted');
  useEffect(() => {
    if (stage === 'closed') setStage('ready');
    else if (stage === 'unmounted' && opened) setStage('closed');
  }, [stage, opened]);
  return { mounted: stage !== 'unmounted', opened: stage === 'ready' && opened };
}
