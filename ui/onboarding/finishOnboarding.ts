// Finish: stores the entries and the mark of a finished onboarding by one save, so that a failed
// write stores none of them and never counts as a completed set-up, and reports the run. Texts
// are stored trimmed; an empty entry writes nothing and so keeps whatever value is already stored.
import { setSettings } from '../data';
import { trackEvent } from '../shell/api/analytics';
import type { OnboardingEntries } from './entries';

const flag = (present: boolean) => (present ? 1 : 0);

export async function finishOnboarding(entries: OnboardingEntries, googleConnected: boolean): Promise<void> {
  const texts: Array<[string, string]> = [
    ['clinic_name', entries.clinicName.trim()],
    ['city', entries.city.trim()],
    ['doctor_name', entries.doctorName.trim()],
    ['doctor_title', entries.doctorTitle.trim()],
  ];
  const written: Array<[string, string]> = texts.filter(([, value]) => value !== '');
  if (entries.logo !== null) written.push(['clinic_logo', entries.logo]);
  written.push(['onboarding_completed', 'true']);
  await setSettings(written);
  void trackEvent('onboarding_completed', {
    language: entries.language,
    clinic: flag(texts[0][1] !== ''),
    doctor: flag(texts[2][1] !== ''),
    logo: flag(entries.logo !== null),
    google: flag(googleConnected),
  });
}
