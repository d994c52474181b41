// A square box on the checkerboard showing an image fitted inside, undistorted and aligned to
// the top centre, or an image icon when there is none.
import { Box } from '@mantine/core';
import { ImageIcon } from '../../widgets/icons';
import { CHECKERBOARD_BACKGROUND } from './checkerboard';

export interface ImagePreviewBoxProps {
  size: number;
  src: string | null;
  alt: string;
  testId: string;
}

export function ImagePreviewBox({ size, src, alt, testId }: ImagePreviewBoxProps) {
  return (
    <Box
      data-testid={testId}
      style={{
        width: size,
        height: size,
        flexShrink: 0,
        border: '1px solid var(--mantine-color-gray-3)',
        borderRadius: 'var(--mantine-radius-md)',
        background: CHECKERBOARD_BACKGROUND,
        overflow: 'hidden',
        display: 'flex',
        alignItems: 'center',
        justifyContent: 'center',
      }}
    >
      {src === null ? (
        <ImageIcon size={32} color="var(--mantine-color-gray-6)" />
      ) : (
        <img src={src} alt={alt} style={{ width: '100%', height: '100%', objectFit: 'contain', objectPosition: 'top center' }} />
      )}
    </Box>
  );
}
