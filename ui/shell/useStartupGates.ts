import { useCallback, useState } from 'react';
import { setSetting } from '../data';
import { isShortcutPromptDue, readConsentDetails, type ConsentDetails } from './startup-gates';
import { useOnceWhen } from './useOnceWhen';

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
    setSetting('desktop_shortcut_prompted', 'true').catch((error: unknown) => {
      console.warn('[shortcut] could not store that the prompt was shown:', error);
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
