// Pictures from the settings arrive as data URLs. One that does not decode to a PNG or JPEG is
// left out of the document with a warning, so that one bad picture does not stop every document;
// nothing but a data URL is ever fetched.

const DATA_URL = /^data:image\/(png|jpe?g);base64,([A-Za-z0-9+/=\s]+)$/i;

function startsWith(bytes: string, signature: number[]): boolean {
  return signature.every((byte, i) => bytes.charCodeAt(i) === byte);
}

/** The picture when it decodes as its type says, else null. */
export function usableImage(dataUrl: string | null | undefined, what: string): string | null {
  if (typeof dataUrl !== 'string' || dataUrl === '') return null;
  const match = DATA_URL.exec(dataUrl);
  let bytes = '';
  try {
    if (match) bytes = atob(match[2].replace(/\s/g, ''));
  } catch {
    bytes = '';
  }
  const png = startsWith(bytes, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const jpeg = startsWith(bytes, [0xff, 0xd8, 0xff]);
  if (match && (match[1].toLowerCase() === 'png' ? png : jpeg)) return dataUrl;
  console.warn(`[documents] the ${what} is not a PNG or JPEG data URL and is left out`);
  return null;
}
