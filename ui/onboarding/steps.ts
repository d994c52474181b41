// The wizard's fixed steps and the rule that holds it on a step until the step's required entry
// is filled.
import type { OnboardingEntries } from './entries';

export const ONBOARDING_STEPS = ['welcome', 'clinic', 'doctor', 'logo', 'google', 'done'] as const;

export type OnboardingStep = (typeof ONBOARDING_STEPS)[number];

export const LAST_STEP = ONBOARDING_STEPS.length - 1;

/** Whether Continue (and Enter) may leave `step`: the clinic and doctor steps need a name that is
 *  more than white space; every other step may always be left. */
export function canLeaveStep(step: OnboardingStep, entries: OnboardingEntries): boolean {
  if (step === 'clinic') return entries.clinicName.trim() !== '';
  if (step === 'doctor') return entries.doctorName.trim() !== '';
  return true;
}
