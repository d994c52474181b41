// The PDF section: where the content sits on the page and whether the visit report prints the
// patient's barcode, above the live preview of the visit report.
import { Box, Button, Group, Input, Switch, Text } from '@mantine/core';
import { VisitPdfPreview } from '../documents/VisitPdfPreview';
import { useTranslation } from '../i18n';
import { brandingOfState } from './brandingOfState';
import { selectPdfLayout, toggleBarcode } from './brandingChanges';
import { SectionFrame } from './SectionFrame';
import type { SettingsSectionProps } from './settingsState';

const LAYOUTS = [
  ['top', 'settings.pdf.top'],
  ['centered', 'settings.pdf.centered'],
] as const;

export function PdfSection({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  return (
    <SectionFrame titleKey="settings.sections.pdf">
      <Input.Wrapper mt="md" label={t('settings.pdf.alignment')}>
        <Group gap="xs" mt={4}>
          {LAYOUTS.map(([layout, labelKey]) => (
            <Button
              key={layout}
              variant={state.pdfLayout === layout ? 'filled' : 'outline'}
              aria-pressed={state.pdfLayout === layout}
              onClick={() => void selectPdfLayout(setState, layout, state.pdfLayout)}
              data-testid={`pdf-layout-${layout}`}
            >
              {t(labelKey)}
            </Button>
          ))}
        </Group>
      </Input.Wrapper>
      <Text size="xs" c="dimmed" mt="xs">
        {t('settings.pdf.hint')}
      </Text>
      <Switch
        mt="lg"
        label={t('settings.pdf.barcode')}
        checked={state.showBarcode}
        onChange={(event) => void toggleBarcode(setState, event.currentTarget.checked, state.showBarcode)}
        data-testid="pdf-barcode"
      />
      <Box mt="lg">
        <VisitPdfPreview clinic={brandingOfState(state)} />
      </Box>
    </SectionFrame>
  );
}
