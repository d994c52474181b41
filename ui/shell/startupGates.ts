// The two checks made once onboarding is done: is the data-sharing consent still to be asked, and
// is the desktop-shortcut prompt due.
import { getSetting } from '../data';
import { invoke } from '../host';

export interface ConsentDetails {
  clinicName: string;
  email: string;
  phone: string;
}

/** The clinic's details for the consent dialog, or null when consent was already answered. */
export async function readConsentDetails(): Promise<ConsentDetails | null> {
  const [consent, clinicName, email, phone] = await Promise.all([
    getSetting('data_sharing_consent'),
    getSetting('clinic_name'),
    getSetting('email'),
    getSetting('phone'),
  ]);
  if (consent) return null;
  return { clinicName: clinicName ?? '', email: email ?? '', phone: phone ?? '' };
}

/** Due when the prompt was never dismissed (setting missing or empty) and the host is Windows. */
export async function isShortcutPromptDue(): Promise<boolean> {
  const [prompted, isWindows] = await Promise.all([getSetting('desktop_shortcut_prompted'), invoke('is_windows')]);
  return !prompted && isWindows === true;
}
