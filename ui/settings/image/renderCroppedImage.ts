// The editor's result, and its live preview: the crop drawn from the picture onto a surface of the
// planned size, its background removed and trimmed, encoded as a PNG data URL. The work is on the
// scaled crop (at most the target box), never on the file's full pixels. The same drawing runs in
// the picture's worker (pictureWorker.ts, on an OffscreenCanvas) and on the page (for a drawing,
// which the worker cannot decode).
import type { PixelCrop } from 'react-image-crop';
import { planCrop, type Size } from './cropPlan';
import { cutOutContent } from './cutOutContent';
import type { BackgroundOptions } from './removeBackground';

/** What the drawing needs of a 2D context; a page's canvas and an OffscreenCanvas both have it. */
export interface DrawingSurface {
  drawImage(image: CanvasImageSource, sx: number, sy: number, sw: number, sh: number, dx: number, dy: number, dw: number, dh: number): void;
  getImageData(x: number, y: number, width: number, height: number): ImageData;
  putImageData(pixels: ImageData, x: number, y: number): void;
}

export interface PictureSource {
  image: CanvasImageSource;
  /** The picture's own pixels. */
  natural: Size;
  /** The size the crop was drawn on. */
  displayed: Size;
}

/** Draws the crop and cuts out its content; answers the surface that holds the result (a second
 *  one from `surface` when the result was trimmed). */
export function renderCrop<S extends DrawingSurface>(
  source: PictureSource,
  crop: PixelCrop,
  targetWidth: number,
  targetHeight: number,
  options: BackgroundOptions,
  surface: (width: number, height: number) => S,
): S {
  const plan = planCrop(source.natural, source.displayed, crop, targetWidth, targetHeight);
  const drawn = surface(plan.width, plan.height);
  // A source side of zero draws nothing; the surface stays transparent.
  if (plan.sw > 0 && plan.sh > 0) drawn.drawImage(source.image, plan.sx, plan.sy, plan.sw, plan.sh, 0, 0, plan.width, plan.height);
  if (options.mode === 'keep') return drawn;

  const pixels = drawn.getImageData(0, 0, plan.width, plan.height);
  const result = cutOutContent(pixels, options);
  const out = result === pixels ? drawn : surface(result.width, result.height);
  out.putImageData(new ImageData(result.data, result.width, result.height), 0, 0);
  return out;
}

function pageSurface(width: number, height: number): CanvasRenderingContext2D {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('the drawing surface is not available');
  return context;
}

/** The result drawn on the page from the displayed image element. */
export function renderCroppedImage(
  image: HTMLImageElement,
  crop: PixelCrop,
  targetWidth: number,
  targetHeight: number,
  options: BackgroundOptions,
): string {
  const source = { image, natural: { width: image.naturalWidth, height: image.naturalHeight }, displayed: { width: image.width, height: image.height } };
  return renderCrop(source, crop, targetWidth, targetHeight, options, pageSurface).canvas.toDataURL('image/png');
}
