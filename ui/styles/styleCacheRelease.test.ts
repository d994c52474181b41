// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  RELEASE_AFTER_ELEMENTS,
  RELEASE_FONT_FAMILY,
  RELEASE_LONGEST_WAIT_MS,
  RELEASE_QUIET_MS,
  releaseStyleCacheAsElementsLeave,
} from './styleCacheRelease';

// jsdom has no font faces: a face is its family, the page's fonts a set that counts its changes.
class FakeFontFace {
  constructor(readonly family: string) {}
}
class FakeFontFaceSet extends Set<FakeFontFace> {
  changes = 0;
  override add(face: FakeFontFace) {
    this.changes += 1;
    return super.add(face);
  }
  override delete(face: FakeFontFace) {
    this.changes += 1;
    return super.delete(face);
  }
}

let fonts: FakeFontFaceSet;
let stop: () => void;

beforeEach(() => {
  vi.useFakeTimers();
  fonts = new FakeFontFaceSet();
  Object.defineProperty(document, 'fonts', { value: fonts, configurable: true });
  vi.stubGlobal('FontFace', FakeFontFace);
  stop = releaseStyleCacheAsElementsLeave(document);
});

afterEach(() => {
  stop();
  document.body.replaceChildren();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

/** A box of `count` elements with the given style attribute, shown and then taken off the page,
 *  as a screen that is left; the observer hears of it. */
async function showAndLeave(count: number, style = '--stack-gap: 8px; gap: var(--stack-gap)'): Promise<void> {
  const box = document.createElement('div');
  for (let i = 0; i < count; i += 1) {
    const element = document.createElement('div');
    element.setAttribute('style', style);
    box.append(element);
  }
  document.body.append(box);
  await Promise.resolve();
  box.remove();
  await Promise.resolve();
}

describe('releaseStyleCacheAsElementsLeave', () => {
  it('changes the fonts once enough custom-styled elements have left and the page has been quiet a moment', async () => {
    await showAndLeave(RELEASE_AFTER_ELEMENTS);
    vi.advanceTimersByTime(RELEASE_QUIET_MS - 1);
    expect(fonts.changes).toBe(0);
    vi.advanceTimersByTime(1);
    expect(fonts.changes).toBe(1);
    expect([...fonts].map((face) => face.family)).toEqual([RELEASE_FONT_FAMILY]);

    // The next time the same face is taken out again, so the fonts never grow.
    await showAndLeave(RELEASE_AFTER_ELEMENTS);
    vi.advanceTimersByTime(RELEASE_QUIET_MS);
    expect(fonts.changes).toBe(2);
    expect(fonts.size).toBe(0);
  });

  it.each([
    ['fewer custom-styled elements than the threshold', RELEASE_AFTER_ELEMENTS - 1, '--stack-gap: 8px'],
    ['elements whose style has no custom property', RELEASE_AFTER_ELEMENTS * 2, 'padding: 8px; margin: 2px'],
  ])('leaves the fonts alone after %s', async (_, count, style) => {
    await showAndLeave(count, style);
    vi.advanceTimersByTime(RELEASE_LONGEST_WAIT_MS * 2);
    expect(fonts.changes).toBe(0);
  });

  it('counts the elements that leave inside a box, and the box itself', async () => {
    const box = document.createElement('section');
    box.setAttribute('style', '--card-padding: 12px');
    for (let i = 0; i < RELEASE_AFTER_ELEMENTS - 1; i += 1) {
      const inner = document.createElement('p');
      inner.setAttribute('style', 'font-size: var(--mantine-font-size-sm)');
      box.append(inner);
    }
    document.body.append(box);
    await Promise.resolve();
    box.remove();
    await Promise.resolve();
    vi.advanceTimersByTime(RELEASE_QUIET_MS);
    expect(fonts.changes).toBe(1);
  });

  it('changes the fonts at the longest wait when elements keep leaving without a pause', async () => {
    await showAndLeave(RELEASE_AFTER_ELEMENTS);
    for (let waited = 0; waited < RELEASE_LONGEST_WAIT_MS - RELEASE_QUIET_MS; waited += RELEASE_QUIET_MS / 2) {
      vi.advanceTimersByTime(RELEASE_QUIET_MS / 2);
      await showAndLeave(1);
    }
    expect(fonts.changes).toBe(0);
    vi.advanceTimersByTime(RELEASE_QUIET_MS);
    expect(fonts.changes).toBe(1);
    // Once released, the count starts again.
    vi.advanceTimersByTime(RELEASE_LONGEST_WAIT_MS);
    expect(fonts.changes).toBe(1);
  });

  it('no longer watches once stopped', async () => {
    stop();
    await showAndLeave(RELEASE_AFTER_ELEMENTS * 2);
    vi.advanceTimersByTime(RELEASE_LONGEST_WAIT_MS);
    expect(fonts.changes).toBe(0);
  });
});
