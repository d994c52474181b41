// Standard base64 (with "=" padding) of a file's bytes, for a data URL. The bytes are turned into
// characters a slice at a time, because spreading a whole file into one call overflows the stack.

export const BASE64_CHUNK_BYTES = 32768;

export function bytesToBase64(bytes: Uint8Array): string {
  const pieces: string[] = [];
  for (let start = 0; start < bytes.length; start += BASE64_CHUNK_BYTES) {
    pieces.push(String.fromCharCode(...bytes.subarray(start, start + BASE64_CHUNK_BYTES)));
  }
  return btoa(pieces.join(''));
}
