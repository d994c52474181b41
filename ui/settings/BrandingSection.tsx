// The branding section: the clinic logo, the doctor's signature and the logo's printed width,
// above the live preview of the visit report.
import { Box } from '@mantine/core';
import { VisitPdfPreview } from '../documents/VisitPdfPreview';
import { brandingOfState } from './branding-of-state';
import { SectionFrame } from './SectionFrame';
import type { SettingsSectionProps } from './settings-state';

export function BrandingSection({ state }: SettingsSectionProps) {
  return (
    <SectionFrame titleKey="settings.sections.branding">
      <Box mt="lg">
        <VisitPdfPreview clinic={brandingOfState(state)} />
      </Box>
    </SectionFrame>
  );
}
