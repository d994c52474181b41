// Picking a picture through the host (the logo and signature fields): the file dialog, then the
// picture held by a worker from the file the host serves (workingPicture.ts), so that a picture of
// any size reaches the editor without the page's thread reading or decoding it. A cancelled dialog
// gives null; a failure of the dialog or of the reading rejects.
import { IMAGE_EXTENSIONS, mimeTypeForPath } from '../picking/imageFileTypes';
import type { WorkingPicture } from './workingPicture';

export async function pickPicture(): Promise<WorkingPicture | null> {
  const [{ chooseFile }, { workingPicture }] = await Promise.all([import('../picking/openFileDialog'), import('./workingPicture')]);
  const file = await chooseFile({ name: 'Images', extensions: IMAGE_EXTENSIONS });
  return file && workingPicture(file, mimeTypeForPath(file.path));
}
