// "Prepare image": the user crops a newly picked image with a free rectangle and removes its
// plain background; the preview beside the controls is computed as Apply computes the result.
// Mounted afresh for each picked image, so that every opening starts from the 5 % inset crop,
// "transparent" and the default tolerance. Fixed English texts in either interface language.
import { Box, Button, Group, Modal, Stack, Text } from '@mantine/core';
import { useMemo, useState } from 'react';
import ReactCrop, { convertToPixelCrop, type PercentCrop } from 'react-image-crop';
import 'react-image-crop/dist/ReactCrop.css';
import { FITTING_DIALOG } from '../../widgets/fittingDialog';
import { BackgroundControls } from './BackgroundControls';
import { ImagePreviewBox } from './ImagePreviewBox';
import { DEFAULT_TOLERANCE, type BackgroundMode } from './removeBackground';
import { renderCroppedImage } from './renderCroppedImage';
import { AREA_SHARE, PICTURE_SHARE, usePictureRoom } from './usePictureRoom';

const INSET_PERCENT = 5;
const MIN_CROP_WIDTH = 40;
// On a short window the dialog's content would be taller than the window: the dialog is then a
// column whose crop area gives up height, and the picture is drawn smaller to fit what is left,
// so that the whole picture with its crop, the background controls, the preview and the actions
// stay in view.

export interface ImageEditorProps {
  /** The picked file as a data URL. */
  source: string;
  targetWidth: number;
  targetHeight: number;
  lockAspect: boolean;
  onApply: (result: string) => void;
  onCancel: () => void;
}

export function ImageEditor({ source, targetWidth, targetHeight, lockAspect, onApply, onCancel }: ImageEditorProps) {
  const [image, setImage] = useState<HTMLImageElement | null>(null);
  // The crops are kept in percent of the picture, which keeps their place on it when the picture
  // is drawn at another size (the window or the dialog changed); they become displayed pixels
  // when drawn.
  const [crop, setCrop] = useState<PercentCrop | undefined>(undefined);
  const [completed, setCompleted] = useState<PercentCrop | null>(null);
  const pictureRoom = usePictureRoom();
  const [mode, setMode] = useState<BackgroundMode>('transparent');
  const [tolerance, setTolerance] = useState(DEFAULT_TOLERANCE);

  // Apply and the preview draw the same way; without a loaded image and a crop of some width
  // there is nothing to draw.
  const draw =
    image !== null && completed !== null && completed.width > 0
      ? () => renderCroppedImage(image, convertToPixelCrop(completed, image.width, image.height), targetWidth, targetHeight, { mode, tolerance })
      : null;
  const preview = useMemo(() => (draw === null ? null : tryRender(draw)), [image, completed, mode, tolerance, targetWidth, targetHeight]);
  const apply = () => {
    const result = draw === null ? null : tryRender(draw);
    if (result !== null) onApply(result);
  };

  const loaded = (element: HTMLImageElement) => {
    const inset: PercentCrop = { unit: '%', x: INSET_PERCENT, y: INSET_PERCENT, width: 100 - 2 * INSET_PERCENT, height: 100 - 2 * INSET_PERCENT };
    setCrop(inset);
    setCompleted(inset);
    setImage(element);
  };

  return (
    <Modal opened onClose={onCancel} title="Prepare image" size="min(760px, 92vw)" centered styles={FITTING_DIALOG}>
      <Stack gap="sm" data-testid="image-editor" style={{ flex: '1 1 auto', minHeight: 0 }}>
        <Text size="xs" c="dimmed">
          Drag to adjust the crop, then remove the background so the logo prints cleanly.
        </Text>
        {/* The crop's handles stand half outside its edges, and its mask half a pixel beyond the
            image: the inner spacing keeps them inside the area. The crop keeps the image's height
            should the area be shorter still (the image then scrolls in it), so that its rectangle
            stays on the image. */}
        <Box
          ref={pictureRoom.ref}
          p="xs"
          style={{ maxHeight: `${AREA_SHARE * 100}vh`, minHeight: 0, overflow: 'auto', display: 'flex', justifyContent: 'center', alignItems: 'flex-start' }}
        >
          <ReactCrop
            crop={crop}
            onChange={(_, percent) => setCrop(percent)}
            onComplete={(_, percent) => setCompleted(percent)}
            aspect={lockAspect ? targetWidth / targetHeight : undefined}
            minWidth={MIN_CROP_WIDTH}
            keepSelection
          >
            <img
              src={source}
              alt="crop source"
              data-testid="image-editor-source"
              style={{ display: 'block', maxWidth: '100%', maxHeight: pictureRoom.room ?? `${PICTURE_SHARE * 100}vh` }}
              onLoad={(event) => loaded(event.currentTarget)}
            />
          </ReactCrop>
        </Box>
        <Group align="flex-start" gap="md">
          <BackgroundControls mode={mode} tolerance={tolerance} onModeChange={setMode} onToleranceChange={setTolerance} />
          <ImagePreviewBox size={180} src={preview} alt="result preview" testId="image-editor-preview" />
        </Group>
        <Group justify="flex-end" gap="xs">
          <Button variant="default" onClick={onCancel} data-testid="image-editor-cancel">
            Cancel
          </Button>
          <Button disabled={draw === null} onClick={apply} data-testid="image-editor-apply">
            Apply
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}

/** The drawn result, or none when the drawing surface fails (the error goes to the console);
 *  Apply then leaves the editor open. */
function tryRender(render: () => string): string | null {
  try {
    return render();
  } catch (error) {
    console.error('[settings] the image could not be drawn:', error);
    return null;
  }
}
