// Stand-in until the settings screen's branding and PDF sections are built: the visit report
// preview with the branding as stored, read once when the window opens.
import { useEffect, useState } from 'react';
import { loadClinicBranding, type ClinicBranding } from '../documents/ClinicBranding';
import { VisitPdfPreview } from '../documents/VisitPdfPreview';

export function StoredBrandingPreview() {
  const [clinic, setClinic] = useState<ClinicBranding | null>(null);
  useEffect(() => {
    let open = true;
    loadClinicBranding().then(
      (branding) => open && setClinic(branding),
      (error) => console.error('[settings] the branding could not be read:', error),
    );
    return () => {
      open = false;
    };
  }, []);
  return clinic === null ? null : (
    <div style={{ maxWidth: 420, marginTop: 24 }}>
      <VisitPdfPreview clinic={clinic} />
    </div>
  );
}
