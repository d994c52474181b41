// Removes a picture's plain background so that a logo or a stamp prints cleanly on the page:
// pixels near the corners' colour vanish (or turn white), with a soft edge of FEATHER_WIDTH in
// colour distance above the tolerance. Runs on every step of the tolerance slider, on up to
// 512 × 512 pixels, so the square root is taken only inside the soft edge.
import type { RgbaImage } from './rgbaImage';
import { sampleBackgroundColor } from './sampleBackgroundColor';

export const FEATHER_WIDTH = 32;
export const DEFAULT_TOLERANCE = 48;

export type BackgroundMode = 'transparent' | 'white' | 'keep';

export interface BackgroundOptions {
  mode: BackgroundMode;
  /** A colour distance from 0 to 160. */
  tolerance: number;
}

/** The smallest rectangle, in whole pixels, that holds every pixel kept even partly. */
export interface ContentBounds {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Rounds a channel value (0 to 255) to the nearest whole number, halves upwards. Storing a
 *  fraction into the pixel array itself would round halves to even (128.5 → 128). Kept in this
 *  module so that the loop calls it directly. */
function roundHalfUp(value: number): number {
  return (value + 0.5) | 0;
}

/** Changes the pixels in place; answers the bounds of what is kept, or null when nothing is
 *  (and always for "keep", which leaves the pixels as they are). */
export function removeBackground(pixels: RgbaImage, options: BackgroundOptions): ContentBounds | null {
  if (options.mode === 'keep') return null;
  const { data, width, height } = pixels;
  const { r: red, g: green, b: blue } = sampleBackgroundColor(data, width, height);
  const tolerance = options.tolerance;
  const inside = tolerance * tolerance;
  const beyond = (tolerance + FEATHER_WIDTH) * (tolerance + FEATHER_WIDTH);
  const transparent = options.mode === 'transparent';
  let left = width;
  let right = -1;
  let top = height;
  let bottom = -1;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const dr = data[i] - red;
      const dg = data[i + 1] - green;
      const db = data[i + 2] - blue;
      const squared = dr * dr + dg * dg + db * db;
      if (squared <= inside) {
        // Background: what the blend below gives for a keep weight of 0.
        if (transparent) {
          data[i + 3] = 0;
        } else {
          data[i] = 255;
          data[i + 1] = 255;
          data[i + 2] = 255;
        }
        continue;
      }
      // Kept, at least partly.
      if (x < left) left = x;
      if (x > right) right = x;
      if (y < top) top = y;
      if (y > bottom) bottom = y;
      // Beyond the soft edge, or at its very end, the pixel stays as it is.
      if (squared >= beyond) continue;
      const keep = (Math.sqrt(squared) - tolerance) / FEATHER_WIDTH;
      if (transparent) {
        data[i + 3] = Math.min(data[i + 3], roundHalfUp(keep * 255));
      } else {
        const white = 255 * (1 - keep);
        data[i] = roundHalfUp(data[i] * keep + white);
        data[i + 1] = roundHalfUp(data[i + 1] * keep + white);
        data[i + 2] = roundHalfUp(data[i + 2] * keep + white);
      }
    }
  }
  return right < 0 ? null : { x: left, y: top, w: right - left + 1, h: bottom - top + 1 };
}
