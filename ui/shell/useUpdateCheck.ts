import { useCallback, useState } from 'react';
import { trackEvent } from './api/analytics';
import { checkForUpdate, type UpdateInfo } from './updater';
import { useOnceWhen } from '../widgets/useOnceWhen';

/** The update found by the start-up check, until the user puts it off. */
export function useUpdateCheck(): { update: UpdateInfo | null; dismiss: () => void } {
  const [update, setUpdate] = useState<UpdateInfo | null>(null);

  useOnceWhen('start', checkForUpdate, (found) => {
    if (!found) return;
    void trackEvent('update_available', { version: found.version });
    setUpdate(found);
  });

  const dismiss = useCallback(() => setUpdate(null), []);
  return { update, dismiss };
}
