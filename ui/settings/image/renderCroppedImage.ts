// The editor's result, and its live preview: the crop drawn from the displayed image onto a
// surface of the planned size, its background removed and trimmed, encoded as a PNG data URL.
// The work is on the scaled crop (at most the target box), never on the file's full pixels.
import type { PixelCrop } from 'react-image-crop';
import { planCrop } from './cropPlan';
import { cutOutContent } from './cutOutContent';
import type { BackgroundOptions } from './removeBackground';

function surface(width: number, height: number): CanvasRenderingContext2D {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('the drawing surface is not available');
  return context;
}

export function renderCroppedImage(
  image: HTMLImageElement,
  crop: PixelCrop,
  targetWidth: number,
  targetHeight: number,
  options: BackgroundOptions,
): string {
  const plan = planCrop(
    { width: image.naturalWidth, height: image.naturalHeight },
    { width: image.width, height: image.height },
    crop,
    targetWidth,
    targetHeight,
  );
  const drawn = surface(plan.width, plan.height);
  // A source side of zero draws nothing; the surface stays transparent.
  if (plan.sw > 0 && plan.sh > 0) drawn.drawImage(image, plan.sx, plan.sy, plan.sw, plan.sh, 0, 0, plan.width, plan.height);
  if (options.mode === 'keep') return drawn.canvas.toDataURL('image/png');

  const pixels = drawn.getImageData(0, 0, plan.width, plan.height);
  const result = cutOutContent(pixels, options);
  const out = result === pixels ? drawn : surface(result.width, result.height);
  out.putImageData(new ImageData(result.data, result.width, result.height), 0, 0);
  return out.canvas.toDataURL('image/png');
}
