// The image files the pickers offer, and the media type a picked file is labelled with.

/** The extensions of the image file dialog's one filter, in the order it lists them. */
export const IMAGE_EXTENSIONS = ['png', 'jpg', 'jpeg', 'webp', 'gif', 'bmp', 'svg'] as const;

const MIME_TYPES = new Map<string, string>([
  ['jpg', 'image/jpeg'],
  ['jpeg', 'image/jpeg'],
  ['webp', 'image/webp'],
  ['gif', 'image/gif'],
  ['bmp', 'image/bmp'],
  ['svg', 'image/svg+xml'],
]);

/** The media type for the file name's extension (the text after its last ".", in any case);
 *  PNG for one not in the table. A path without a "." is looked up whole. */
export function mimeTypeForPath(path: string): string {
  const extension = path.slice(path.lastIndexOf('.') + 1).toLowerCase();
  return MIME_TYPES.get(extension) ?? 'image/png';
}
