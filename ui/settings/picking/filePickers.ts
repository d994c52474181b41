// Picking a file through the host: an image as a data URL (the logo and signature fields) or a
// text file as text (the backup import). A cancelled dialog gives null; a failure of the dialog
// or of the read rejects with the host's text.
import { bytesToBase64 } from './bytesToBase64';
import { IMAGE_EXTENSIONS, mimeTypeForPath } from './imageFileTypes';
import type { FileFilter } from './openFileDialog';
import { readFileBytes } from './readFileBytes';

async function pickBytes(filter: FileFilter): Promise<{ path: string; bytes: Uint8Array } | null> {
  const { openFileDialog } = await import('./openFileDialog');
  const path = await openFileDialog(filter);
  if (path === null) return null;
  return { path, bytes: await readFileBytes(path) };
}

export async function pickImageAsDataUrl(): Promise<string | null> {
  const picked = await pickBytes({ name: 'Images', extensions: IMAGE_EXTENSIONS });
  return picked && `data:${mimeTypeForPath(picked.path)};base64,${bytesToBase64(picked.bytes)}`;
}

/** The file's text, decoded as UTF-8 without failing: a leading byte-order mark is dropped and
 *  malformed bytes become U+FFFD. */
export async function pickTextFile(extensions: readonly string[] = ['json']): Promise<string | null> {
  const picked = await pickBytes({ name: 'File', extensions });
  return picked && new TextDecoder('utf-8').decode(picked.bytes);
}
