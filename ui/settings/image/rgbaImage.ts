// An image as the drawing surface hands out its pixels: four bytes a pixel (red, green, blue,
// alpha), rows from the top. The surface's own ImageData has this shape.
export interface RgbaImage {
  data: Uint8ClampedArray<ArrayBuffer>;
  width: number;
  height: number;
}
