// The branding the document previews draw: the settings screen's record as it stands, with clinic
// details that are typed but not yet saved.
import type { ClinicBranding } from '../documents/ClinicBranding';
import type { SettingsScreenState } from './settingsState';

export function brandingOfState(state: SettingsScreenState): ClinicBranding {
  const { clinicName, doctorName, doctorTitle, address, city, phone, email } = state;
  const { logo, signature, logoSize, pdfLayout, showBarcode } = state;
  return { clinicName, doctorName, doctorTitle, address, city, phone, email, logo, signature, logoSize, pdfLayout, showBarcode };
}
