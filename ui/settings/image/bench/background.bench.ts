// How long the image editor's preview takes to remove the background and trim, on a 512 × 512
// surface, the largest any caller draws; the preview runs this on every slider step, with no
// worker and no pause. Prints, for a dark logo on white and for a picture whose pixels all fall
// in the soft edge, both modes beside a plain pass that reads every pixel once (the floor). The aim: well under one frame (16 ms). It checks nothing but
// that the parts ran.
import { expect, it } from 'vitest';
import { summary } from '../../../../tools/bench/timings';
import { cutOutContent } from '../cutOutContent';
import type { BackgroundOptions } from '../removeBackground';
import type { RgbaImage } from '../rgbaImage';

const SIDE = 512;
const RUNS = 200;
const WARM_UP = 20;

function picture(colour: (x: number, y: number) => [number, number, number]): RgbaImage {
  const data = new Uint8ClampedArray(SIDE * SIDE * 4);
  for (let y = 0; y < SIDE; y++) {
    for (let x = 0; x < SIDE; x++) {
      data.set([...colour(x, y), 255], (y * SIDE + x) * 4);
    }
  }
  return { data, width: SIDE, height: SIDE };
}

// A dark ring and bar with a soft grey edge on white paper with a little noise.
const logo = picture((x, y) => {
  const r = Math.hypot(x - 256, y - 200);
  const ink = (r > 90 && r < 130) || (y > 360 && y < 400 && x > 80 && x < 430);
  const edge = Math.abs(r - 130) < 3 || Math.abs(r - 90) < 3;
  const noise = ((x * 7919 + y * 104729) % 7) - 3;
  const v = ink ? 30 : edge ? 150 : 252 + noise;
  return [v, v, v + (ink ? 20 : 0)];
});
// The worst case: white corners and every other pixel in the soft edge (55 to 70 away from
// white at tolerance 48), each taking a square root and a blend.
const softEdge = picture((x, y) => {
  const corner = (x < 6 || x >= SIDE - 6) && (y < 6 || y >= SIDE - 6);
  return corner ? [255, 255, 255] : [185 + ((x + y) % 16), 255, 255];
});

function times(source: RgbaImage, run: (image: RgbaImage) => unknown): number[] {
  const copy = (): RgbaImage => ({ data: source.data.slice(), width: SIDE, height: SIDE });
  for (let i = 0; i < WARM_UP; i++) run(copy());
  const series: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const image = copy();
    const started = performance.now();
    run(image);
    series.push(performance.now() - started);
  }
  return series;
}

function floor(image: RgbaImage): number {
  let sum = 0;
  for (let i = 0; i < image.data.length; i += 4) sum += image.data[i] + image.data[i + 1] + image.data[i + 2];
  return sum;
}

it('removes the background and trims a 512 × 512 surface within a frame', () => {
  const lines: string[] = [];
  for (const [name, source] of [
    ['dark logo on white', logo],
    ['all in the soft edge', softEdge],
  ] as const) {
    lines.push(`${name}: one pass reading every pixel ${summary(times(source, floor))}`);
    for (const options of [
      { mode: 'transparent', tolerance: 48 },
      { mode: 'white', tolerance: 48 },
      { mode: 'transparent', tolerance: 160 },
    ] satisfies BackgroundOptions[]) {
      let size = '';
      const series = times(source, (image) => {
        const cut = cutOutContent(image, options);
        size = `${cut.width} × ${cut.height}`;
      });
      lines.push(`  ${options.mode}, tolerance ${options.tolerance}: ${summary(series)} → ${size}`);
    }
  }
  console.log(`background removal and trim, ${RUNS} runs each:\n${lines.join('\n')}`);
  expect(lines).toHaveLength(8);
});
