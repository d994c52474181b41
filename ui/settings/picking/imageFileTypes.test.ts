import { describe, expect, it } from 'vitest';
import { mimeTypeForPath } from './imageFileTypes';

describe('mimeTypeForPath', () => {
  it.each([
    ['/home/ana/logo.png', 'image/png'],
    ['/home/ana/photo.JPG', 'image/jpeg'],
    ['stamp.Jpeg', 'image/jpeg'],
    ['a.webp', 'image/webp'],
    ['a.gif', 'image/gif'],
    ['scan.BMP', 'image/bmp'],
    ['/x/mark.svg', 'image/svg+xml'],
    // Only the text after the last dot counts.
    ['/x/logo.svg.png', 'image/png'],
    ['/x.svg/logo.tiff', 'image/png'],
    // Without a dot the whole path is the extension.
    ['/home/ana/logo', 'image/png'],
    ['SVG', 'image/svg+xml'],
    ['/x/archive.', 'image/png'],
    ['/x/a.constructor', 'image/png'],
  ])('labels %s as %s', (path, type) => {
    expect(mimeTypeForPath(path)).toBe(type);
  });
});
