import { useCallback, useState } from 'react';
import { setSetting } from '../data';
import { isShortcutPromptDue, readConsentDetails, type ConsentDetails } from './startupGates';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOnceWhen } from '../widgets/useOnceWhen';

export interface StartupGates {
  consent: ConsentDetails | null;
  closeConsent: () => void;
  /** The prompt may be drawn: it is due, the consent check has ended and no consent dialog is open. */
  showShortcutPrompt: boolean;
  dismissShortcutPrompt: () => void;
}

/** The consent and shortcut checks, started in parallel once onboarding is done. */
export function useStartupGates(onboardingDone: boolean): StartupGates {
  const [consent, setConsent] = useState<ConsentDetails | null>(null);
  const [consentCheckEnded, setConsentCheckEnded] = useState(false);
  const [shortcutDue, setShortcutDue] = useState(false);
  const key = onboardingDone ? 'done' : null;

  useOnceWhen(
    key,
    readConsentDetails,
    (details) => {
      setConsent(details);
      setConsentCheckEnded(true);
    },
    (error) => {
      console.warn('[shell] consent check failed:', error);
      setConsentCheckEnded(true);
    },
  );
  useOnceWhen(key, isShortcutPromptDue, setShortcutDue, (error) => {
    console.warn('[shell] shortcut check failed:', error);
  });

  const closeConsent = useCallback(() => setConsent(null), []);
  const dismissShortcutPrompt = useCallback(() => {
    // The prompt goes at once; when the choice cannot be stored the user is told that the prompt
    // comes back at the next start.
    setSetting('desktop_shortcut_prompted', 'true').catch((error: unknown) => {
      tellWriteFailed('shortcut', 'shortcutPrompt.notRemembered', error);
    });
    setShortcutDue(false);
  }, []);

  return {
    consent,
    closeConsent,
    showShortcutPrompt: shortcutDue && consentCheckEnded && consent === null,
    dismissShortcutPrompt,
  };
}
