// The worker that holds a picked picture for the editor, off the page's thread. On "open" it reads
// the file from the host (ui/host/chosenFiles.ts), decodes it, keeps a working copy (scaled down
// when larger than the result needs, workingSize.ts) and answers the copy the page shows to crop
// on, small enough to draw quickly. On "render" it draws the result of a crop from the working
// copy, as the page would (renderCroppedImage.ts), and answers its PNG data URL. The page gets
// Blobs, which pass between threads by reference, and the result's text: no thread of the page
// reads, decodes or scales the file.
import type { PercentCrop } from 'react-image-crop';
import { chosenFileReader, readBlob } from '../../host/chosenFiles';
import type { BackgroundOptions } from './removeBackground';
import { renderCrop } from './renderCroppedImage';
import { DISPLAY_SIDE, WORKING_SIDE, fitWithin } from './workingSize';

export type PictureRequest =
  | { kind: 'open'; token: string; size: number; /** The media type the file's name gives. */ type: string }
  | { kind: 'render'; id: number; crop: PercentCrop; targetWidth: number; targetHeight: number; options: BackgroundOptions };

export type PictureAnswer =
  /** `drawsHere` is false for a drawing (SVG) or a kind of picture the worker cannot decode: the
   *  page shows the file as it is and draws the result itself. */
  | { kind: 'opened'; shown: Blob; drawsHere: boolean }
  | { kind: 'rendered'; id: number; result: string }
  | { kind: 'failed'; id: number | null; error: string };

interface WorkerScope {
  postMessage(message: PictureAnswer): void;
  onmessage: ((event: MessageEvent<PictureRequest>) => void) | null;
}

const scope = self as unknown as WorkerScope;
let working: ImageBitmap | null = null;

function surface(width: number, height: number): OffscreenCanvasRenderingContext2D {
  const context = new OffscreenCanvas(width, height).getContext('2d', { willReadFrequently: true });
  if (!context) throw new Error('no drawing surface in the worker');
  return context;
}

async function scaled(picture: ImageBitmap, size: { width: number; height: number }): Promise<ImageBitmap> {
  return createImageBitmap(picture, { resizeWidth: size.width, resizeHeight: size.height, resizeQuality: 'high' });
}

async function open(token: string, size: number, type: string): Promise<{ shown: Blob; drawsHere: boolean }> {
  const file = await readBlob(chosenFileReader({ token, size }), type);
  // A drawing has no pixels to scale: the page draws it itself.
  if (type === 'image/svg+xml') return { shown: file, drawsHere: false };
  let full: ImageBitmap;
  try {
    full = await createImageBitmap(file, { imageOrientation: 'from-image' });
  } catch {
    return { shown: file, drawsHere: false };
  }
  const workingSize = fitWithin(full.width, full.height, WORKING_SIDE);
  if (workingSize === null) {
    working = full;
  } else {
    try {
      working = await scaled(full, workingSize);
    } finally {
      full.close();
    }
  }
  const shownSize = fitWithin(working.width, working.height, DISPLAY_SIDE);
  // A picture small enough is shown from the file itself.
  if (shownSize === null) return { shown: file, drawsHere: true };
  const shown = await scaled(working, shownSize);
  try {
    const context = surface(shownSize.width, shownSize.height);
    context.drawImage(shown, 0, 0);
    return { shown: await context.canvas.convertToBlob({ type: 'image/png' }), drawsHere: true };
  } finally {
    shown.close();
  }
}

function dataUrlOf(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error('the result could not be read'));
    reader.readAsDataURL(blob);
  });
}

async function render({ crop, targetWidth, targetHeight, options }: Extract<PictureRequest, { kind: 'render' }>): Promise<string> {
  if (working === null) throw new Error('no picture is open');
  const size = { width: working.width, height: working.height };
  // The crop in percent of the picture, in the working copy's pixels.
  const pixels = {
    unit: 'px' as const,
    x: (crop.x * size.width) / 100,
    y: (crop.y * size.height) / 100,
    width: (crop.width * size.width) / 100,
    height: (crop.height * size.height) / 100,
  };
  const out = renderCrop({ image: working, natural: size, displayed: size }, pixels, targetWidth, targetHeight, options, surface);
  return dataUrlOf(await out.canvas.convertToBlob({ type: 'image/png' }));
}

const message = (error: unknown) => (error instanceof Error ? error.message : String(error));

scope.onmessage = ({ data }) => {
  if (data.kind === 'open') {
    open(data.token, data.size, data.type).then(
      (opened) => scope.postMessage({ kind: 'opened', ...opened }),
      (error: unknown) => scope.postMessage({ kind: 'failed', id: null, error: message(error) }),
    );
  } else {
    render(data).then(
      (result) => scope.postMessage({ kind: 'rendered', id: data.id, result }),
      (error: unknown) => scope.postMessage({ kind: 'failed', id: data.id, error: message(error) }),
    );
  }
};
