// The form control of the clinic logo and the doctor's signature: the current image on the
// checkerboard, Upload (pick a file, then prepare it in the editor) and Remove. The value is the
// caller's; the field reports a new PNG data URL after Apply, or null after Remove, and stores
// nothing itself.
import { Button, Group, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { TrashIcon, UploadIcon } from '../../widgets/icons';
import { pickPicture } from './pickPicture';
import { ImageEditor } from './ImageEditor';
import { ImagePreviewBox } from './ImagePreviewBox';
import type { WorkingPicture } from './workingPicture';

export interface ImageFieldProps {
  value: string | null;
  onChange: (result: string | null) => void;
  /** The box in pixels that the result must fit. */
  targetWidth: number;
  targetHeight: number;
  /** Above the control; also the preview's alternative text. */
  label: string;
  hint?: string;
  /** Holds the crop to the target's proportions. */
  lockAspect?: boolean;
}

export function ImageField({ value, onChange, targetWidth, targetHeight, label, hint, lockAspect = false }: ImageFieldProps) {
  // The picked picture being prepared. The editor closes by dropping it (and letting its working
  // copy go), so that each opening mounts a fresh editor.
  const [source, setSource] = useState<WorkingPicture | null>(null);
  const close = () => {
    source?.release();
    setSource(null);
  };

  const upload = () => {
    pickPicture().then(
      (picked) => {
        if (picked !== null) setSource(picked);
      },
      (error: unknown) => console.error('[settings] the image could not be picked:', error),
    );
  };

  return (
    <Stack gap={6}>
      <Text size="sm" fw={600}>
        {label}
      </Text>
      {hint !== undefined && (
        <Text size="xs" c="dimmed">
          {hint}
        </Text>
      )}
      <ImagePreviewBox size={160} src={value} alt={label} testId="image-field-preview" />
      <Group gap="xs">
        <Button size="xs" variant="outline" leftSection={<UploadIcon size={14} />} onClick={upload} data-testid="image-field-upload">
          Upload
        </Button>
        {value !== null && (
          <Button size="xs" variant="subtle" leftSection={<TrashIcon size={14} />} onClick={() => onChange(null)} data-testid="image-field-remove">
            Remove
          </Button>
        )}
      </Group>
      {source !== null && (
        <ImageEditor
          picture={source}
          targetWidth={targetWidth}
          targetHeight={targetHeight}
          lockAspect={lockAspect}
          onApply={(result) => {
            onChange(result);
            close();
          }}
          onCancel={close}
        />
      )}
    </Stack>
  );
}
