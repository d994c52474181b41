// The clinic's identity as the documents print it, read from the settings.

export interface ClinicBranding {
  clinicName: string;
  doctorName: string;
  doctorTitle: string;
  address: string;
  city: string;
  phone: string;
  email: string;
  /** An image as a data address, or null. */
  logo: string | null;
  signature: string | null;
  /** The logo's height in points; unset for the documents' own default. */
  logoSize?: number;
  pdfLayout: 'top' | 'centered';
  /** Whether a patient barcode is printed; left unset by documents that print none. */
  showBarcode?: boolean;
}

/** The branding of the settings given, without the barcode setting. A logo size that is empty or
 *  no number is left unset. */
export function clinicBrandingFromSettings(settings: Readonly<Record<string, string>>): ClinicBranding {
  const text = (key: string) => settings[key] ?? '';
  const branding: ClinicBranding = {
    clinicName: text('clinic_name'),
    doctorName: text('doctor_name'),
    doctorTitle: text('doctor_title'),
    address: text('address'),
    city: text('city'),
    phone: text('phone'),
    email: text('email'),
    logo: settings.clinic_logo || null,
    signature: settings.doctor_signature || null,
    pdfLayout: settings.pdf_layout === 'centered' ? 'centered' : 'top',
  };
  const logoSize = text('clinic_logo_size').trim() === '' ? Number.NaN : Number(text('clinic_logo_size'));
  if (Number.isFinite(logoSize)) branding.logoSize = logoSize;
  return branding;
}
