import { describe, expect, it } from 'vitest';
import { planCrop } from './cropPlan';

const px = (x: number, y: number, width: number, height: number) => ({ unit: 'px' as const, x, y, width, height });

describe('planCrop', () => {
  it.each([
    // natural, displayed, crop, target → source rectangle and surface
    ['a wide crop fits the width', [1000, 500], [1000, 500], px(0, 0, 100, 50), [0, 0, 100, 50, 512, 256]],
    ['a wider crop fits the width', [2000, 1000], [2000, 1000], px(10, 20, 1000, 250), [10, 20, 1000, 250, 512, 128]],
    ['a tall crop fits the height', [800, 800], [800, 800], px(0, 0, 100, 400), [0, 0, 100, 400, 128, 512]],
    ['a crop of no height is one pixel high', [400, 300], [400, 300], px(0, 0, 200, 0), [0, 0, 200, 0, 512, 1]],
    ['a crop of no width is one pixel wide', [400, 300], [400, 300], px(0, 0, 0, 100), [0, 0, 0, 100, 1, 512]],
    ['a crop of nothing is one pixel', [400, 300], [400, 300], px(0, 0, 0, 0), [0, 0, 0, 0, 1, 1]],
    ['a crop on a shrunk display is taken in file pixels', [4000, 2000], [400, 200], px(10, 5, 100, 50), [100, 50, 1000, 500, 512, 256]],
    ['each axis scales by its own ratio', [300, 400], [150, 100], px(15, 10, 30, 20), [30, 40, 60, 80, 384, 512]],
    ['a thin sliver rounds to at least one pixel', [5000, 10], [5000, 10], px(0, 0, 5000, 1), [0, 0, 5000, 1, 512, 1]],
    ['a side rounds halves upwards', [1000, 1000], [1000, 1000], px(0, 0, 1024, 5), [0, 0, 1024, 5, 512, 3]],
  ])('%s', (_, [nw, nh], [dw, dh], crop, [sx, sy, sw, sh, width, height]) => {
    const plan = planCrop({ width: nw, height: nh }, { width: dw, height: dh }, crop, 512, 512);
    expect(plan).toEqual({ sx: expect.closeTo(sx, 9), sy: expect.closeTo(sy, 9), sw: expect.closeTo(sw, 9), sh: expect.closeTo(sh, 9), width, height });
  });

  it('honours a target box that is not square', () => {
    expect(planCrop({ width: 100, height: 100 }, { width: 100, height: 100 }, px(0, 0, 100, 100), 300, 120)).toMatchObject({ width: 120, height: 120 });
  });
});
