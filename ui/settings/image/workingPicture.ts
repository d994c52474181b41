// A picked picture held for the editor by a worker (pictureWorker.ts): the page's thread never
// reads, decodes or scales the file. It gets an address of the copy to show, and draws of the
// result from the worker; the worker and the address are let go once the editor closes.
import type { PercentCrop } from 'react-image-crop';
import type { ChosenFile } from '../../host/chosenFiles';
import type { PictureAnswer, PictureRequest } from './pictureWorker';
import type { BackgroundOptions } from './removeBackground';

export interface RenderRequest {
  crop: PercentCrop;
  targetWidth: number;
  targetHeight: number;
  options: BackgroundOptions;
}

export interface WorkingPicture {
  /** An object URL of the copy to crop on. */
  url: string;
  /** The result's PNG data URL, drawn by the worker; null when the page draws it from the shown
   *  image (a drawing, or a kind of picture the worker cannot decode). */
  render: ((request: RenderRequest) => Promise<string>) | null;
  release(): void;
}

interface Waiting {
  resolve(result: string): void;
  reject(error: Error): void;
}

export function workingPicture(file: ChosenFile, type: string): Promise<WorkingPicture> {
  const worker = new Worker(new URL('./pictureWorker.ts', import.meta.url), { type: 'module' });
  const renders = new Map<number, Waiting>();
  let nextId = 0;
  let released = false;
  const post = (request: PictureRequest) => worker.postMessage(request);
  const failAll = (error: Error) => {
    for (const waiting of renders.values()) waiting.reject(error);
    renders.clear();
  };

  return new Promise<WorkingPicture>((resolve, reject) => {
    const opened = (shown: Blob, drawsHere: boolean) => {
      const url = URL.createObjectURL(shown);
      const release = () => {
        released = true;
        worker.terminate();
        URL.revokeObjectURL(url);
        failAll(new Error('the editor was closed'));
      };
      if (!drawsHere) {
        worker.terminate();
        return resolve({ url, render: null, release });
      }
      const render = (request: RenderRequest) =>
        new Promise<string>((resolveRender, rejectRender) => {
          if (released) return rejectRender(new Error('the editor was closed'));
          const id = nextId++;
          renders.set(id, { resolve: resolveRender, reject: rejectRender });
          post({ kind: 'render', id, ...request });
        });
      resolve({ url, render, release });
    };
    worker.onmessage = ({ data }: MessageEvent<PictureAnswer>) => {
      if (data.kind === 'opened') return opened(data.shown, data.drawsHere);
      const waiting = data.id === null ? undefined : renders.get(data.id);
      if (data.id !== null) renders.delete(data.id);
      if (data.kind === 'rendered') return waiting?.resolve(data.result);
      if (waiting) return waiting.reject(new Error(data.error));
      // The opening failed.
      worker.terminate();
      reject(new Error(data.error));
    };
    worker.onerror = (event) => {
      const error = new Error(event.message || 'the picture could not be prepared');
      worker.terminate();
      failAll(error);
      reject(error);
    };
    post({ kind: 'open', token: file.token, size: file.size, type });
  });
}
