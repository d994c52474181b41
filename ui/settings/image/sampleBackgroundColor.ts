// The colour of a picture's plain background, guessed from its corners.
export const CORNER_PATCH = 6;

export interface Rgb {
  r: number;
  g: number;
  b: number;
}

/** The mean colour of the four corner squares of CORNER_PATCH pixels a side, each cut to the
 *  image where it is smaller; a pixel in two squares counts twice. Alpha is not looked at: a
 *  fully transparent pixel counts with the colour it holds. */
export function sampleBackgroundColor(pixels: Uint8ClampedArray, width: number, height: number): Rgb {
  const side = Math.min(CORNER_PATCH, width);
  const rows = Math.min(CORNER_PATCH, height);
  let r = 0;
  let g = 0;
  let b = 0;
  for (const [left, top] of [
    [0, 0],
    [width - side, 0],
    [0, height - rows],
    [width - side, height - rows],
  ]) {
    for (let y = top; y < top + rows; y++) {
      for (let x = left; x < left + side; x++) {
        const i = (y * width + x) * 4;
        r += pixels[i];
        g += pixels[i + 1];
        b += pixels[i + 2];
      }
    }
  }
  const count = 4 * side * rows;
  return count === 0 ? { r: 0, g: 0, b: 0 } : { r: r / count, g: g / count, b: b / count };
}
