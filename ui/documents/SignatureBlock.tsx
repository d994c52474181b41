// The doctor's signature at the bottom right, in half the footer's width: the picture, a label,
// and the doctor. The invoice writes title and name on two lines; the reports on one bold line,
// the title as a smaller muted run.
import { Image, View } from '@react-pdf/renderer';
import { present, type ClinicBranding } from './ClinicBranding';
import { DocText } from './DocText';
import { BOLD, PALETTE } from './palette';
import { usableImage } from './usableImage';

export function SignatureBlock({ clinic, label, form }: { clinic: ClinicBranding; label: string; form: 'invoice' | 'report' }) {
  const signature = usableImage(clinic.signature, 'signature');
  const title = present(clinic.doctorTitle) ? clinic.doctorTitle : null;
  const name = present(clinic.doctorName) ? clinic.doctorName : null;
  const muted = { fontSize: 8, color: PALETTE.muted };
  return (
    <View style={{ width: '50%', alignItems: 'flex-end' }}>
      {signature && <Image src={signature} style={{ width: 56, height: 56, objectFit: 'contain', marginBottom: 2 }} />}
      {(title || name) && (
        <DocText style={{ ...muted, textTransform: 'uppercase', letterSpacing: 0.4, marginBottom: 2 }}>{label}</DocText>
      )}
      {form === 'invoice' ? (
        <>
          {title && <DocText style={muted}>{title}</DocText>}
          {name && <DocText style={{ ...BOLD, fontSize: 10 }}>{name}</DocText>}
        </>
      ) : (
        (title || name) && (
          <DocText style={{ ...BOLD, fontSize: 10 }}>
            {title && <DocText style={muted}>{`${title} `}</DocText>}
            {name ?? ''}
          </DocText>
        )
      )}
    </View>
  );
}
