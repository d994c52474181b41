import { describe, expect, it } from 'vitest';
import { cutOutContent } from './cutOutContent';
import { FEATHER_WIDTH, removeBackground, type BackgroundOptions } from './removeBackground';
import type { RgbaImage } from './rgbaImage';
import { sampleBackgroundColor } from './sampleBackgroundColor';

type Rgba = [number, number, number, number];

function image(width: number, height: number, colour: (x: number, y: number) => Rgba): RgbaImage {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(colour(x, y), (y * width + x) * 4);
  return { data, width, height };
}

const at = (picture: RgbaImage, x: number, y: number): Rgba => {
  const i = (y * picture.width + x) * 4;
  return [...picture.data.subarray(i, i + 4)] as Rgba;
};

// A dark disc (radius 8 around (20, 20)) on a white 40 × 40 page, and a few pixels at chosen
// colour distances from white, all inside the disc's box (12…28) and off the disc itself.
const DISC = [20, 20, 20, 255] as Rgba;
const SPECIAL: Record<string, { at: [number, number]; colour: Rgba }> = {
  atTolerance: { at: [12, 12], colour: [207, 255, 255, 255] }, // 48 away: gone
  quarterIn: { at: [28, 12], colour: [203, 255, 255, 255] }, // 52 away: keep weight 4/32
  middle: { at: [12, 28], colour: [191, 255, 255, 255] }, // 64 away: keep weight 1/2
  edgeOut: { at: [28, 28], colour: [175, 255, 255, 255] }, // 80 away: kept as it is
  clear: { at: [13, 13], colour: [255, 255, 255, 0] }, // already see-through
};
function discOnWhite(): RgbaImage {
  return image(40, 40, (x, y) => {
    for (const special of Object.values(SPECIAL)) if (special.at[0] === x && special.at[1] === y) return special.colour;
    return (x - 20) ** 2 + (y - 20) ** 2 <= 64 ? DISC : [255, 255, 255, 255];
  });
}
const options = (mode: BackgroundOptions['mode'], tolerance = 48): BackgroundOptions => ({ mode, tolerance });

describe('sampleBackgroundColor', () => {
  it('averages the four 6 × 6 corner squares, counting overlaps twice and ignoring alpha', () => {
    // 8 × 8: the squares overlap in columns and rows 2…5. Only the top-left pixel is red, and it
    // lies in one square; the middle pixel (4, 4) lies in all four.
    const picture = image(8, 8, (x, y) => (x === 0 && y === 0 ? [144, 0, 0, 0] : x === 4 && y === 4 ? [0, 144, 0, 255] : [0, 0, 0, 7]));
    expect(sampleBackgroundColor(picture.data, 8, 8)).toEqual({ r: 1, g: 4, b: 0 });
  });

  it('limits each square to a small image, so that every pixel counts four times', () => {
    const picture = image(4, 4, (x, y) => [x * 10, y * 10, 200, 0]);
    expect(sampleBackgroundColor(picture.data, 4, 4)).toEqual({ r: 15, g: 15, b: 200 });
  });

  it('reads a single pixel as the background itself', () => {
    expect(sampleBackgroundColor(new Uint8ClampedArray([9, 8, 7, 0]), 1, 1)).toEqual({ r: 9, g: 8, b: 7 });
  });

  it('skips pixels outside the corner squares', () => {
    // 20 × 20 white with a black middle: the corners see only white.
    const picture = image(20, 20, (x, y) => (x >= 6 && x < 14 && y >= 6 && y < 14 ? [0, 0, 0, 255] : [255, 255, 255, 255]));
    expect(sampleBackgroundColor(picture.data, 20, 20)).toEqual({ r: 255, g: 255, b: 255 });
  });
});

describe('removeBackground', () => {
  it('makes the page around a dark disc transparent, fades the soft edge and bounds the disc', () => {
    const picture = discOnWhite();
    expect(removeBackground(picture, options('transparent'))).toEqual({ x: 12, y: 12, w: 17, h: 17 });
    expect(at(picture, 0, 0)).toEqual([255, 255, 255, 0]);
    expect(at(picture, 20, 20)).toEqual(DISC);
    expect(at(picture, ...SPECIAL.atTolerance.at)).toEqual([207, 255, 255, 0]);
    expect(at(picture, ...SPECIAL.quarterIn.at)).toEqual([203, 255, 255, 32]);
    // 127.5 rounds up.
    expect(at(picture, ...SPECIAL.middle.at)).toEqual([191, 255, 255, 128]);
    expect(at(picture, ...SPECIAL.edgeOut.at)).toEqual(SPECIAL.edgeOut.colour);
    expect(at(picture, ...SPECIAL.clear.at)).toEqual([255, 255, 255, 0]);
  });

  it('whitens the page and blends the soft edge towards white, keeping alpha', () => {
    const picture = discOnWhite();
    expect(removeBackground(picture, options('white'))).toEqual({ x: 12, y: 12, w: 17, h: 17 });
    expect(at(picture, 0, 0)).toEqual([255, 255, 255, 255]);
    expect(at(picture, 20, 20)).toEqual(DISC);
    expect(at(picture, ...SPECIAL.atTolerance.at)).toEqual([255, 255, 255, 255]);
    // 203 · 4/32 + 255 · 28/32 = 248.5, rounded up.
    expect(at(picture, ...SPECIAL.quarterIn.at)).toEqual([249, 255, 255, 255]);
    expect(at(picture, ...SPECIAL.middle.at)).toEqual([223, 255, 255, 255]);
    expect(at(picture, ...SPECIAL.edgeOut.at)).toEqual(SPECIAL.edgeOut.colour);
    // Already see-through, it stays so.
    expect(at(picture, ...SPECIAL.clear.at)).toEqual([255, 255, 255, 0]);
  });

  it('with tolerance 0 removes only the exact mean colour and fades up to the feather width', () => {
    const shades = [255, 254, 255 - FEATHER_WIDTH / 2, 255 - FEATHER_WIDTH, 0];
    // A row of shades between white columns wide enough to hold the corner squares.
    const picture = image(6 + shades.length + 6, 6, (x) => {
      const shade = shades[x - 6] ?? 255;
      return [shade, 255, 255, 255];
    });
    expect(removeBackground(picture, options('transparent', 0))).toEqual({ x: 7, y: 0, w: 4, h: 6 });
    expect(shades.map((_, i) => at(picture, 6 + i, 3)[3])).toEqual([0, 8, 128, 255, 255]);
  });

  it('leaves an image that is background everywhere whole, see-through or white, with no bounds', () => {
    const transparent = image(10, 3, () => [200, 100, 50, 255]);
    expect(removeBackground(transparent, options('transparent', 0))).toBeNull();
    expect(new Set(transparent.data.filter((_, i) => i % 4 === 3))).toEqual(new Set([0]));
    expect(cutOutContent(image(10, 3, () => [200, 100, 50, 255]), options('transparent'))).toMatchObject({ width: 10, height: 3 });

    const white = image(10, 3, () => [200, 100, 50, 90]);
    expect(removeBackground(white, options('white'))).toBeNull();
    expect(at(white, 4, 1)).toEqual([255, 255, 255, 90]);
  });

  it('leaves the pixels alone for "keep"', () => {
    const picture = discOnWhite();
    const before = picture.data.slice();
    expect(removeBackground(picture, options('keep'))).toBeNull();
    expect(picture.data).toEqual(before);
  });

  it('fades hardly anything of a picture whose corners differ', () => {
    const corner = (x: number, y: number): Rgba => (x < 6 ? (y < 6 ? [255, 0, 0, 255] : [0, 0, 255, 255]) : y < 6 ? [0, 255, 0, 255] : [255, 255, 255, 255]);
    const picture = image(12, 12, corner);
    expect(removeBackground(picture, options('transparent'))).toEqual({ x: 0, y: 0, w: 12, h: 12 });
    expect(new Set(picture.data.filter((_, i) => i % 4 === 3))).toEqual(new Set([255]));
  });
});

describe('cutOutContent', () => {
  it('trims the processed pixels to the kept content, without padding', () => {
    const cut = cutOutContent(discOnWhite(), options('transparent'));
    expect([cut.width, cut.height]).toEqual([17, 17]);
    expect(at(cut, 8, 8)).toEqual(DISC);
    expect(at(cut, 0, 16)).toEqual([191, 255, 255, 128]);
    expect(at(cut, 16, 0)).toEqual([203, 255, 255, 32]);
    expect(at(cut, 0, 8)).toEqual(DISC);
  });

  it('answers the scaled crop itself for "keep"', () => {
    const picture = discOnWhite();
    const before = picture.data.slice();
    const cut = cutOutContent(picture, options('keep'));
    expect(cut).toBe(picture);
    expect(cut.data).toEqual(before);
  });
});
