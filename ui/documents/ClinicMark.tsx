// The clinic's mark at the top left of a document: its logo, else its name, else the document's
// own fallback text (none for the invoice); and the logo alone, which the history places at the
// top right.
import { Image } from '@react-pdf/renderer';
import { logoWidth, present, type ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { BOLD } from './palette';
import { usableImage } from './usableImage';

/** The logo at its width, or at its column's when that is narrower (a header column of half the
 *  band), its proportions kept either way. */
export function ClinicLogo({ src, clinic }: { src: string; clinic: ClinicBranding }) {
  return <Image src={src} style={{ width: logoWidth(clinic), maxWidth: '100%' }} />;
}

/** `maxWidth` bounds the name or fallback text, which wraps within it. */
export function ClinicMark({ clinic, fallback, maxWidth }: { clinic: ClinicBranding; fallback?: string; maxWidth?: number }) {
  const logo = usableImage(clinic.logo, 'clinic logo');
  if (logo) return <ClinicLogo src={logo} clinic={clinic} />;
  if (present(clinic.clinicName)) return <DocText style={{ ...BOLD, fontSize: 14, marginBottom: 2, maxWidth }}>{clinic.clinicName}</DocText>;
  if (fallback) return <DocText style={{ ...BOLD, fontSize: 14, maxWidth }}>{fallback}</DocText>;
  return null;
}
