// The clinic's mark at the top left of a document: its logo, else its name, else the document's
// own fallback text (none for the invoice).
import { Image } from '@react-pdf/renderer';
import { logoWidth, present, type ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { BOLD } from './palette';
import { usableImage } from './usableImage';

/** `maxWidth` bounds the name or fallback text, which wraps within it; the logo keeps its size. */
export function ClinicMark({ clinic, fallback, maxWidth }: { clinic: ClinicBranding; fallback?: string; maxWidth?: number }) {
  const logo = usableImage(clinic.logo, 'clinic logo');
  if (logo) return <Image src={logo} style={{ width: logoWidth(clinic) }} />;
  if (present(clinic.clinicName)) return <DocText style={{ ...BOLD, fontSize: 14, marginBottom: 2, maxWidth }}>{clinic.clinicName}</DocText>;
  if (fallback) return <DocText style={{ ...BOLD, fontSize: 14, maxWidth }}>{fallback}</DocText>;
  return null;
}
