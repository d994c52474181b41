// The clinic's identity as every document prints it, read afresh from the settings for each
// document so that a change shows in the next one.
import { getAllSettings } from '../data';

export interface ClinicBranding {
  clinicName?: string;
  doctorName?: string;
  doctorTitle?: string;
  address?: string;
  city?: string;
  phone?: string;
  email?: string;
  /** An image as a data URL, or null. */
  logo?: string | null;
  signature?: string | null;
  /** The logo's width in points; unset when the setting is missing, empty or no number. */
  logoSize?: number;
  pdfLayout?: 'top' | 'centered';
  showBarcode?: boolean;
}

/** The clinic's texts and the settings that hold them, in the order the settings screen reads them. */
export const CLINIC_TEXT_SETTINGS = [
  ['clinicName', 'clinic_name'],
  ['doctorName', 'doctor_name'],
  ['doctorTitle', 'doctor_title'],
  ['address', 'address'],
  ['city', 'city'],
  ['phone', 'phone'],
  ['email', 'email'],
] as const;

/** The branding of the settings given. Texts are taken as stored; only "centered" and "true",
 *  written exactly so, switch the layout and the barcode. */
export function clinicBrandingFromSettings(settings: Readonly<Record<string, string>>): ClinicBranding {
  const branding: ClinicBranding = {
    logo: settings.clinic_logo ?? null,
    signature: settings.doctor_signature ?? null,
    pdfLayout: settings.pdf_layout === 'centered' ? 'centered' : 'top',
    showBarcode: settings.pdf_show_barcode === 'true',
  };
  for (const [field, key] of CLINIC_TEXT_SETTINGS) if (settings[key] !== undefined) branding[field] = settings[key];
  // A size that is empty or no number is left unset, so that no NaN reaches a layout.
  const size = settings.clinic_logo_size;
  if (size !== undefined && size.trim() !== '' && Number.isFinite(Number(size))) branding.logoSize = Number(size);
  return branding;
}

/** The branding from one read of every setting. */
export async function loadClinicBranding(): Promise<ClinicBranding> {
  return clinicBrandingFromSettings(await getAllSettings());
}

/** A text field of the branding when it is present and not empty. */
export function present(text: string | null | undefined): text is string {
  return typeof text === 'string' && text !== '';
}

/** The logo's width: its size when that is a number other than zero, else 96. */
export function logoWidth(branding: ClinicBranding): number {
  const size = branding.logoSize;
  return typeof size === 'number' && Number.isFinite(size) && size !== 0 ? size : 96;
}

/** The contact parts, in their printed order, those present. */
export function contactParts(branding: ClinicBranding): string[] {
  return [branding.address, branding.city, branding.phone, branding.email].filter(present);
}
