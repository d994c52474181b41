import { describe, expect, it } from 'vitest';
import { BASE64_CHUNK_BYTES, bytesToBase64 } from './bytesToBase64';

function pseudoRandomBytes(length: number): Uint8Array {
  const bytes = new Uint8Array(length);
  let seed = 12345;
  for (let i = 0; i < length; i++) {
    seed = (seed * 1103515245 + 12345) >>> 0;
    bytes[i] = seed >>> 24;
  }
  return bytes;
}

describe('bytesToBase64', () => {
  // Lengths around the slice size, where a piece boundary could lose or repeat a byte, and the
  // three paddings.
  it.each([0, 1, 2, 3, BASE64_CHUNK_BYTES - 1, BASE64_CHUNK_BYTES, BASE64_CHUNK_BYTES + 1, 20 * BASE64_CHUNK_BYTES + 2])(
    'encodes %i bytes as a reference encoder does',
    (length) => {
      const bytes = pseudoRandomBytes(length);
      expect(bytesToBase64(bytes)).toBe(Buffer.from(bytes).toString('base64'));
    },
  );

  it('encodes a view into a larger buffer by its own bytes only', () => {
    const whole = pseudoRandomBytes(100);
    expect(bytesToBase64(whole.subarray(10, 20))).toBe(Buffer.from(whole.subarray(10, 20)).toString('base64'));
  });
});
