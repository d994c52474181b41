import { useRef, useState } from 'react';
import { i18n } from '../i18n';
import { googleAccountStatus, googleLogin, type GoogleAccountStatus } from '../online/googleAccount';
import { useOnceWhen } from '../widgets/useOnceWhen';

export interface GoogleConnection {
  account: GoogleAccountStatus | null;
  connecting: boolean;
  connect: () => void;
}

/**
 * The wizard's Google account: the one already connected (asked once when the wizard opens; a
 * failed question shows none), or the one a sign-in brings. A sign-in may outlast the step it was
 * started on, and its account is shown whenever it ends.
 */
export function useGoogleConnection(): GoogleConnection {
  const [account, setAccount] = useState<GoogleAccountStatus | null>(null);
  const [connecting, setConnecting] = useState(false);
  const running = useRef(false);

  useOnceWhen('mount', googleAccountStatus, setAccount, (error: unknown) => {
    console.error('[onboarding] the Google account could not be read:', error);
  });

  const connect = () => {
    if (running.current) return;
    running.current = true;
    setConnecting(true);
    googleLogin()
      .then(setAccount, (error: unknown) => {
        console.error('[onboarding] Google sign-in failed:', error);
        window.alert(i18n.t('settings.google.connectFailed'));
      })
      .finally(() => {
        running.current = false;
        setConnecting(false);
      });
  };

  return { account, connecting, connect };
}
