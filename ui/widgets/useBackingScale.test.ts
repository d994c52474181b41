import { describe, expect, it } from 'vitest';
import { backingScale } from './useBackingScale';

describe('backingScale', () => {
  it.each([
    ['a plain window', { devicePixelRatio: 1, outerWidth: 960, innerWidth: 960 }, 1],
    ['a page zoomed 1.5× for larger text', { devicePixelRatio: 1, outerWidth: 960, innerWidth: 640 }, 1.5],
    ['a screen of two device pixels per pixel', { devicePixelRatio: 2, outerWidth: 960, innerWidth: 960 }, 2],
    ['both at once', { devicePixelRatio: 2, outerWidth: 960, innerWidth: 640 }, 3],
    ['a page zoomed a pixel off 1.5×', { devicePixelRatio: 1, outerWidth: 961, innerWidth: 640 }, 1.5],
    ['a page zoomed out, never below the device ratio', { devicePixelRatio: 1, outerWidth: 720, innerWidth: 960 }, 1],
    ['a window not laid out yet', { devicePixelRatio: 1, outerWidth: 0, innerWidth: 0 }, 1],
    ['no device ratio told', { devicePixelRatio: 0, outerWidth: 960, innerWidth: 640 }, 1.5],
  ])('answers the pixels per CSS pixel of %s', (_, view, scale) => {
    expect(backingScale(view)).toBe(scale);
  });
});
