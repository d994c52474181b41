// An image as the drawing surface hands out its pixels: four bytes a pixel (red, green, blue,
// alpha), rows from the top. The surface's own ImageData has this shape.
export interface RgbaImage {
  data: Uint8ClampedArray<ArrayBuffer>;
  width: number;
  height: number;
}

/** Rounds a channel value (0 to 255) to the nearest whole number, halves upwards. Storing a
 *  fraction into the pixel array itself would round halves to even (128.5 → 128). */
export function roundHalfUp(value: number): number {
  return (value + 0.5) | 0;
}
