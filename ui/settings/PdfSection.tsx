// The PDF section: where the content sits on the page and whether the visit report prints the
// patient's barcode, above the live preview of the visit report.
import { Box } from '@mantine/core';
import { VisitPdfPreview } from '../documents/VisitPdfPreview';
import { brandingOfState } from './branding-of-state';
import { SectionFrame } from './SectionFrame';
import type { SettingsSectionProps } from './settings-state';

export function PdfSection({ state }: SettingsSectionProps) {
  return (
    <SectionFrame titleKey="settings.sections.pdf">
      <Box mt="lg">
        <VisitPdfPreview clinic={brandingOfState(state)} />
      </Box>
    </SectionFrame>
  );
}
