// Finish: stores the entries one write after another, marks onboarding done last, so that a
// failed write part-way never counts as a completed set-up, and reports the run. Texts are stored
// trimmed; an empty entry writes nothing and so keeps whatever value is already stored.
import { setSetting } from '../data';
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
  for (const [key, value] of texts) {
    if (value !== '') await setSetting(key, value);
  }
  if (entries.logo !== null) await setSetting('clinic_logo', entries.logo);
  await setSetting('onboarding_completed', 'true');
  void trackEvent('onboarding_completed', {
    language: entries.language,
    clinic: flag(texts[0][1] !== ''),
    doctor: flag(texts[2][1] !== ''),
    logo: flag(entries.logo !== null),
    google: flag(googleConnected),
  });
}
