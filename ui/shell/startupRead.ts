// The main window's start-up read and what follows it: the analytics defaults, the start event,
// the stored language and the onboarding decision.
import { getDeviceId, getSetting } from '../data';
import { applyStoredLanguage } from '../i18n';
import { setAnalyticsDefaults, trackEvent } from './api/analytics';

export type OnboardingState = 'undecided' | 'needed' | 'done';

export async function runStartupRead(): Promise<Exclude<OnboardingState, 'undecided'>> {
  const [onboardingCompleted, language] = await Promise.all([
    getSetting('onboarding_completed'),
    getSetting('language'),
  ]);
  setAnalyticsDefaults({ deviceId: getDeviceId() });
  void trackEvent('app_started');
  // The resources are part of the interface, so the switch has happened by the time the shell
  // draws its first frame; it is not waited for.
  applyStoredLanguage(language).catch((error: unknown) => {
    console.warn('[shell] could not apply the stored language:', error);
  });
  return onboardingCompleted ? 'done' : 'needed';
}
