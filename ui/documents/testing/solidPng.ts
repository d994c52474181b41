// A PNG of one colour at a given size, for documents that print pictures in tests.
import { pngFromRows } from '../../../tests/e2e/support/png-encode';

/** An 8-bit RGB PNG as a data URL. */
export function solidPngDataUrl(width: number, height: number, [r, g, b]: [number, number, number]): string {
  const row = Buffer.alloc(1 + width * 3);
  for (let x = 0; x < width; x++) row.set([r, g, b], 1 + x * 3);
  const png = pngFromRows(width, height, 2, Buffer.concat(Array.from({ length: height }, () => row)));
  return `data:image/png;base64,${png.toString('base64')}`;
}
