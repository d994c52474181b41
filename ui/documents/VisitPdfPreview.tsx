// The settings window's live preview of the visit report: the sample consultation drawn with the
// branding as it is being edited, its pages drawn by the interface itself in a frame shaped like an
// A4 page. A burst of edits renders once, 350 ms after the last; a render overtaken by a newer
// branding, or by closing the panel, is dropped; only the latest document is kept in memory. The
// code that renders and draws the document is fetched as the panel opens, while the first render
// waits; until the first page is drawn the empty page shows a spinner.
import { Box, Center, Group, Loader, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import type { ClinicBranding } from './ClinicBranding';
import './pdfPagesElement';
import { renderVisitPreview } from './renderVisitPreview';
import { warmVisitPreview } from './warmVisitPreview';

const PREVIEW_DELAY_MS = 350;

export function VisitPdfPreview({ clinic }: { clinic: ClinicBranding }) {
  const { t } = useTranslation();
  const [url, setUrl] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const held = useRef<string | null>(null);
  const [drawn, setDrawn] = useState(false);

  useEffect(warmVisitPreview, []);

  // The frame tells when a page is on screen; a page that cannot be drawn ends the wait as well.
  const watchFrame = useCallback((element: HTMLElement | null) => {
    if (element === null) return;
    const ended = () => setDrawn(true);
    element.addEventListener('pagedrawn', ended);
    element.addEventListener('pagefailed', ended);
    return () => {
      element.removeEventListener('pagedrawn', ended);
      element.removeEventListener('pagefailed', ended);
    };
  }, []);

  useEffect(() => {
    const render = { stale: false };
    const timer = setTimeout(async () => {
      setLoading(true);
      let blob: Blob;
      try {
        blob = await renderVisitPreview(clinic);
      } catch (error) {
        if (render.stale) return;
        console.warn('[documents] the visit report preview could not be drawn:', error);
        setLoading(false);
        return;
      }
      // A newer render clears the flag; this one leaves it as it is.
      if (render.stale) return;
      const next = URL.createObjectURL(blob);
      if (held.current !== null) URL.revokeObjectURL(held.current);
      held.current = next;
      setUrl(next);
      setLoading(false);
    }, PREVIEW_DELAY_MS);
    return () => {
      clearTimeout(timer);
      render.stale = true;
    };
  }, [clinic]);

  useEffect(
    () => () => {
      if (held.current !== null) URL.revokeObjectURL(held.current);
      held.current = null;
    },
    [],
  );

  return (
    <Stack gap="xs" data-testid="visit-pdf-preview">
      <Group gap="sm" align="center">
        <Text fw={600} size="sm">
          {t('settings.branding.preview')}
        </Text>
        {loading && <Loader size="xs" data-testid="visit-pdf-preview-loading" />}
      </Group>
      <Text size="xs" c="dimmed">
        {t('settings.branding.previewHint')}
      </Text>
      <Box
        data-testid="visit-pdf-preview-page"
        style={{
          width: '100%',
          aspectRatio: '210 / 297',
          border: '1px solid #e0e0e0',
          borderRadius: 'var(--mantine-radius-md)',
          background: '#f0f0f0',
          overflow: 'hidden',
          position: 'relative',
        }}
      >
        {url !== null && (
          <pdf-pages
            ref={watchFrame}
            data-testid="visit-pdf-preview-frame"
            title={t('settings.branding.preview')}
            role="img"
            src={url}
            style={{ width: '100%', height: '100%' }}
          />
        )}
        {!drawn && (loading || url !== null) && (
          // At the top of the page, where it is in view however tall the page is drawn.
          <Center pos="absolute" top={0} left={0} right={0} pt="xl" data-testid="visit-pdf-preview-page-loading">
            <Loader size="sm" />
          </Center>
        )}
      </Box>
    </Stack>
  );
}
