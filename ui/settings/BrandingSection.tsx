// The branding section: the clinic logo, the doctor's signature and the logo's printed width,
// above the live preview of the visit report.
import { Box, Input, Slider } from '@mantine/core';
import { useMediaQuery } from '@mantine/hooks';
import { useState } from 'react';
import { VisitPdfPreview } from '../documents/VisitPdfPreview';
import { useTranslation } from '../i18n';
import { backgroundWrite } from '../widgets/tellUser';
import { brandingOfState } from './brandingOfState';
import { changeLogo, changeLogoSize, changeSignature } from './brandingChanges';
import { ImageField } from './image/ImageField';
import { SectionFrame } from './SectionFrame';
import type { SettingsSectionProps } from './settingsState';
import { NOT_SAVED } from './showThenStore';

// Every caller fits its images into the same box; the crop is free.
const IMAGE_BOX = 512;

export function BrandingSection({ state, setState }: SettingsSectionProps) {
  const { t } = useTranslation();
  const narrow = useMediaQuery('(max-width: 768px)');
  // One per showing of the section: a drag whose every step fails is told once.
  const [widthWrite] = useState(() => backgroundWrite('settings: logo width', NOT_SAVED));
  return (
    <SectionFrame titleKey="settings.sections.branding">
      <Box mt="md" style={{ display: 'grid', gridTemplateColumns: narrow ? '1fr' : '1fr 1fr', gap: 'var(--mantine-spacing-xl)' }}>
        <Box data-testid="branding-logo-field">
          <ImageField
            value={state.logo}
            onChange={(value) => void changeLogo(setState, value, state.logo)}
            targetWidth={IMAGE_BOX}
            targetHeight={IMAGE_BOX}
            label={t('settings.fields.logo')}
            hint={t('settings.fields.logoHint')}
          />
        </Box>
        <Box data-testid="branding-signature-field">
          <ImageField
            value={state.signature}
            onChange={(value) => void changeSignature(setState, value, state.signature)}
            targetWidth={IMAGE_BOX}
            targetHeight={IMAGE_BOX}
            label={t('settings.fields.signature')}
            hint={t('settings.fields.signatureHint')}
          />
        </Box>
      </Box>
      {state.logo !== null && (
        <Input.Wrapper
          mt="md"
          maw={360}
          label={`${t('settings.fields.logoSize')} — ${state.logoSize} pt`}
          description={t('settings.fields.logoSizeHint')}
          data-testid="branding-logo-size"
        >
          <Slider
            mt="xs"
            min={48}
            max={260}
            step={4}
            value={state.logoSize}
            onChange={(size) => void changeLogoSize(setState, size, state.logoSize, widthWrite)}
            thumbLabel={t('settings.fields.logoSize')}
          />
        </Input.Wrapper>
      )}
      <Box mt="lg">
        <VisitPdfPreview clinic={brandingOfState(state)} />
      </Box>
    </SectionFrame>
  );
}
