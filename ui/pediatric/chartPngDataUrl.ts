// A drawn chart as a PNG picture for a document: its canvas copied onto a white bitmap of the
// same pixels, since the chart leaves its background transparent and paper is white.

export function chartPngDataUrl(chart: HTMLCanvasElement, width: number, height: number): string {
  const bitmap = document.createElement('canvas');
  bitmap.width = width * 2;
  bitmap.height = height * 2;
  const context = bitmap.getContext('2d');
  if (!context) throw new Error('Canvas 2D context unavailable');
  context.fillStyle = '#ffffff';
  context.fillRect(0, 0, bitmap.width, bitmap.height);
  context.drawImage(chart, 0, 0, bitmap.width, bitmap.height);
  return bitmap.toDataURL('image/png');
}
