import { useState } from 'react';
import { i18n } from '../i18n';
import { googleAccountStatus, googleLogin, type GoogleAccountStatus } from '../online/googleAccount';
import { useOnceWhen } from '../widgets/useOnceWhen';
import { useOneClickAction } from '../widgets/useOneClickAction';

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
  // One sign-in at a time; another may start once it has ended.
  const signingIn = useOneClickAction({ reusable: true });

  useOnceWhen('mount', googleAccountStatus, setAccount, (error: unknown) => {
    console.error('[onboarding] the Google account could not be read:', error);
  });

  const connect = () =>
    void signingIn.run(
      async () => setAccount(await googleLogin()),
      (error) => {
        console.error('[onboarding] Google sign-in failed:', error);
        window.alert(i18n.t('settings.google.connectFailed'));
      },
    );

  return { account, connecting: signingIn.busy, connect };
}
