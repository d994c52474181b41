// An image as the drawing surface hands out its pixels: four bytes a pixel (red, green, blue,
// alpha), rows from the top. The surface's own ImageData has this shape.
export interface RgbaImage {
  data: Uint8ClampedArray<ArrayBuffer>;
  width: number;
  height: number;
}

/** Rounds to the nearest whole number, halves upwards. Storing a fraction into the pixel array
 *  itself would round halves to even (128.5 → 128). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5);
}
