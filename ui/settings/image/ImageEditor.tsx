// "Prepare image": the user crops a newly picked image with a free rectangle and removes its
// plain background; the preview beside the controls is drawn as Apply draws the result, by the
// picture's worker, so that the page only shows the picture and the result. Mounted afresh for each
// picked image, so that every opening starts from the 5 % inset crop, "transparent" and the
// default tolerance. Fixed English texts in either interface language.
import { Box, Button, Group, Modal, Stack, Text } from '@mantine/core';
import { useEffect, useRef, useState } from 'react';
import ReactCrop, { convertToPixelCrop, type PercentCrop } from 'react-image-crop';
import 'react-image-crop/dist/ReactCrop.css';
import { FITTING_DIALOG } from '../../widgets/fittingDialog';
import { BackgroundControls } from './BackgroundControls';
import { ImagePreviewBox } from './ImagePreviewBox';
import { DEFAULT_TOLERANCE, type BackgroundMode } from './removeBackground';
import { renderCroppedImage } from './renderCroppedImage';
import { AREA_SHARE, PICTURE_SHARE, usePictureRoom } from './usePictureRoom';
import type { WorkingPicture } from './workingPicture';

const INSET_PERCENT = 5;
const MIN_CROP_WIDTH = 40;
// On a short window the dialog's content would be taller than the window: the dialog is then a
// column whose crop area gives up height, and the picture is drawn smaller to fit what is left,
// so that the whole picture with its crop, the background controls, the preview and the actions
// stay in view.

export interface ImageEditorProps {
  /** The picked picture: the copy shown to crop on, and the worker that draws the result. */
  picture: WorkingPicture;
  targetWidth: number;
  targetHeight: number;
  lockAspect: boolean;
  onApply: (result: string) => void;
  onCancel: () => void;
}

export function ImageEditor({ picture, targetWidth, targetHeight, lockAspect, onApply, onCancel }: ImageEditorProps) {
  const [image, setImage] = useState<HTMLImageElement | null>(null);
  // The crops are kept in percent of the picture, which keeps their place on it when the picture
  // is drawn at another size (the window or the dialog changed); they become displayed pixels
  // when drawn.
  const [crop, setCrop] = useState<PercentCrop | undefined>(undefined);
  const [completed, setCompleted] = useState<PercentCrop | null>(null);
  const pictureRoom = usePictureRoom();
  const [mode, setMode] = useState<BackgroundMode>('transparent');
  const [tolerance, setTolerance] = useState(DEFAULT_TOLERANCE);
  // The last result drawn, and for which choices; it stays in the preview until the next is drawn.
  const [preview, setPreview] = useState<{ choices: string; result: string } | null>(null);
  const [applying, setApplying] = useState(false);
  // The draw asked last, which Apply waits for rather than drawing the same again.
  const asked = useRef<{ choices: string; result: Promise<string> } | null>(null);
  const open = useRef(true);
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  // Apply and the preview draw the same way, in the picture's worker (or, for a drawing, here);
  // without a loaded image and a crop of some width there is nothing to draw.
  const ready = image !== null && completed !== null && completed.width > 0;
  const choices = ready ? JSON.stringify([completed, mode, tolerance, targetWidth, targetHeight]) : null;
  const draw = (): Promise<string> => {
    if (!image || !completed) return Promise.reject(new Error('nothing to draw'));
    const options = { mode, tolerance };
    if (picture.render) return picture.render({ crop: completed, targetWidth, targetHeight, options });
    return new Promise((resolve) => resolve(renderCroppedImage(image, convertToPixelCrop(completed, image.width, image.height), targetWidth, targetHeight, options)));
  };
  useEffect(() => {
    if (choices === null) return;
    let current = true;
    const result = draw();
    asked.current = { choices, result };
    result.then(
      (result) => {
        if (current) setPreview({ choices, result });
      },
      (error: unknown) => {
        if (current) console.error('[settings] the image could not be drawn:', error);
      },
    );
    return () => {
      current = false;
    };
    // The choices name everything the drawing depends on; the picture is the editor's for its life.
  }, [choices]);
  // The preview's result when it is of the current choices, or the draw of them under way;
  // otherwise drawn again. When the drawing fails (the error goes to the console) the editor
  // stays open.
  const apply = () => {
    if (choices === null) return;
    if (preview?.choices === choices) return onApply(preview.result);
    setApplying(true);
    (asked.current?.choices === choices ? asked.current.result : draw()).then(
      (result) => {
        if (open.current) onApply(result);
      },
      (error: unknown) => {
        console.error('[settings] the image could not be drawn:', error);
        if (open.current) setApplying(false);
      },
    );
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
              src={picture.url}
              alt="crop source"
              data-testid="image-editor-source"
              style={{ display: 'block', maxWidth: '100%', maxHeight: pictureRoom.room ?? `${PICTURE_SHARE * 100}vh` }}
              decoding="async"
              onLoad={(event) => {
                // Decoded off the page's thread before the first drawing, which would decode it on it.
                const element = event.currentTarget;
                if (typeof (element.decode as unknown) !== 'function') return loaded(element);
                element.decode().then(
                  () => loaded(element),
                  () => loaded(element),
                );
              }}
            />
          </ReactCrop>
        </Box>
        <Group align="flex-start" gap="md">
          <BackgroundControls mode={mode} tolerance={tolerance} onModeChange={setMode} onToleranceChange={setTolerance} />
          <ImagePreviewBox size={180} src={preview?.result ?? null} alt="result preview" testId="image-editor-preview" />
        </Group>
        <Group justify="flex-end" gap="xs">
          <Button variant="default" onClick={onCancel} data-testid="image-editor-cancel">
            Cancel
          </Button>
          <Button disabled={!ready || applying} onClick={apply} data-testid="image-editor-apply">
            Apply
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
