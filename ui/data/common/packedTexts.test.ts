import { expect, it } from 'vitest';
import { PackedTexts } from './packedTexts';

it('gives back every text kept, across the strings it packs and the one still open', () => {
  // Empty texts, texts of other scripts and of one character, past two packed strings.
  const samples = ['', 'a', 'é', '3f2b9c4e-1d2a-4b7e-9f00-aa55cc77ee11', 'Ελένη', '\u{1F600}'];
  const texts = Array.from({ length: 2503 }, (_, k) => `${samples[k % samples.length]}${k % 7 === 0 ? '' : k}`);
  const packed = new PackedTexts();
  const at = texts.map((text) => packed.add(text));
  expect(new Set(at).size).toBe(texts.length);
  expect(at.map((n) => packed.at(n))).toEqual(texts);
});
