// The pixels of a drawn crop as the editor delivers them: unchanged for "keep"; otherwise with
// the background removed and trimmed to what is left (never padded back to the target box), or
// whole when nothing is left.
import { removeBackground, type BackgroundOptions } from './removeBackground';
import type { RgbaImage } from './rgbaImage';

export function cutOutContent(surface: RgbaImage, options: BackgroundOptions): RgbaImage {
  if (options.mode === 'keep') return surface;
  const bounds = removeBackground(surface, options);
  if (bounds === null) return surface;
  if (bounds.w === surface.width && bounds.h === surface.height) return surface;
  const data = new Uint8ClampedArray(bounds.w * bounds.h * 4);
  for (let row = 0; row < bounds.h; row++) {
    const from = ((bounds.y + row) * surface.width + bounds.x) * 4;
    data.set(surface.data.subarray(from, from + bounds.w * 4), row * bounds.w * 4);
  }
  return { data, width: bounds.w, height: bounds.h };
}
