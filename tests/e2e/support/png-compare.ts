// Pixel checks shared by the tests that compare drawings: against a reviewed reference, or for a
// document page drawn by the viewer (a white page with dark text on it).
import type { DecodedPng } from './png';

/** The share of pixels whose colour differs by more than `tolerance` in any channel. */
export function differingShare(a: DecodedPng, b: DecodedPng, tolerance: number): number {
  let differing = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const p = a.pixel(x, y);
      const q = b.pixel(x, y);
      if (Math.max(Math.abs(p[0] - q[0]), Math.abs(p[1] - q[1]), Math.abs(p[2] - q[2])) > tolerance) differing++;
    }
  }
  return differing / (a.width * a.height);
}

/** True when at least a fifth of the sampled pixels are white and a thousandth dark. */
export function showsDrawnPage(shot: DecodedPng, step = 1): boolean {
  let white = 0;
  let dark = 0;
  let all = 0;
  for (let y = 0; y < shot.height; y += step) {
    for (let x = 0; x < shot.width; x += step) {
      const [r, g, b] = shot.pixel(x, y);
      if (r > 250 && g > 250 && b > 250) white++;
      else if (r < 80 && g < 80 && b < 80) dark++;
      all++;
    }
  }
  return white > all * 0.2 && dark > all * 0.001;
}
