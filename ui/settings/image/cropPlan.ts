// Where a crop drawn on the displayed image lies in the file's own pixels, and the size of the
// surface it is drawn onto: scaled, proportions kept, to fit the target box.
import type { PixelCrop } from 'react-image-crop';

export interface Size {
  width: number;
  height: number;
}

export interface CropPlan {
  /** The source rectangle in the file's pixels (fractional). */
  sx: number;
  sy: number;
  sw: number;
  sh: number;
  /** The surface, at least 1 × 1. */
  width: number;
  height: number;
}

export function planCrop(natural: Size, displayed: Size, crop: PixelCrop, targetWidth: number, targetHeight: number): CropPlan {
  const scaleX = natural.width / displayed.width;
  const scaleY = natural.height / displayed.height;
  const sw = crop.width * scaleX;
  const sh = crop.height * scaleY;
  // A side of zero sets no limit: a crop of no height is scaled by its width alone.
  const k = Math.min(sw > 0 ? targetWidth / sw : Infinity, sh > 0 ? targetHeight / sh : Infinity);
  const side = (length: number) => (Number.isFinite(k) ? Math.max(1, Math.round(length * k)) : 1);
  return { sx: crop.x * scaleX, sy: crop.y * scaleY, sw, sh, width: side(sw), height: side(sh) };
}
