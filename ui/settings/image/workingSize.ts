// The sizes of a picked picture's copies. The worker draws the result from a working copy: the
// file's own size, unless its longer side passes WORKING_SIDE, when it is scaled down to that,
// keeping its proportions. The result fits at most 512 × 512 pixels, so a working copy of 2048
// keeps full detail for a crop down to a quarter of the picture's side, and a photo of 48 million
// pixels is not held whole. The page only shows the picture to crop on, in a dialog at most 760
// pixels wide: its copy is at most DISPLAY_SIDE, which the page decodes and draws quickly.

export const WORKING_SIDE = 2048;
export const DISPLAY_SIDE = 1024;

/** The size scaled down so that its longer side is `side`, or null when it is within it. */
export function fitWithin(width: number, height: number, side: number): { width: number; height: number } | null {
  const longer = Math.max(width, height);
  if (longer <= side) return null;
  const scale = side / longer;
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}
