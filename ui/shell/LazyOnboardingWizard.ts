import { lazy } from 'react';

/** The onboarding wizard lives in its own module, loaded only when a first run needs it. */
export const LazyOnboardingWizard = lazy(() => import('../onboarding/OnboardingWizard'));
