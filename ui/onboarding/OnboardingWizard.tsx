// Stand-in until the onboarding wizard is built: names the screen so the first-run gate can be shown working.
export interface OnboardingWizardProps { onComplete: () => void }
export default function OnboardingWizard(_props: OnboardingWizardProps) { return <div data-testid="stand-in-onboarding">OnboardingWizard</div>; }
