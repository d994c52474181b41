import { useCallback, useState } from 'react';
import { runStartupRead, type OnboardingState } from './startupRead';
import { useOnceWhen } from '../widgets/useOnceWhen';

export interface StartupRead {
  onboarding: OnboardingState;
  /** The read failed; the shell offers a retry instead of staying blank. */
  failed: boolean;
  retry: () => void;
  completeOnboarding: () => void;
}

export function useStartupRead(): StartupRead {
  const [attempt, setAttempt] = useState(0);
  const [failed, setFailed] = useState(false);
  const [onboarding, setOnboarding] = useState<OnboardingState>('undecided');

  useOnceWhen(attempt, runStartupRead, setOnboarding, (error) => {
    console.error('[shell] start-up read failed:', error);
    setFailed(true);
  });

  const retry = useCallback(() => {
    setFailed(false);
    setAttempt((n) => n + 1);
  }, []);
  const completeOnboarding = useCallback(() => setOnboarding('done'), []);

  return { onboarding, failed, retry, completeOnboarding };
}
