// @vitest-environment jsdom
// The growth charts drawn off-screen for print. jsdom has no canvas drawing: the charts' own
// canvases get no context (the chart facility then draws nothing), and each picture's bitmap gets
// a recording stand-in, or none to make that chart fail.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { GrowthMeasurement } from '../data';
import { renderGrowthChartImages } from './renderGrowthChartImages';

const stored = vi.hoisted(() => ({ list: [] as unknown[] }));
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getPatientGrowthMeasurements: vi.fn(async () => stored.list),
}));

interface Bitmap {
  size: string;
  fill: string;
  filled: number[];
  drawn: Array<string | null>;
}

let bitmaps: Bitmap[];
let failing: Set<number>;
let errors: unknown[][];

beforeEach(() => {
  bitmaps = [];
  failing = new Set();
  errors = [];
  window.matchMedia ??= ((query: string) => ({ matches: false, media: query, addEventListener() {}, removeEventListener() {} })) as unknown as typeof window.matchMedia;
  vi.spyOn(console, 'error').mockImplementation((...args: unknown[]) => void errors.push(args));
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    if (this.isConnected) return null;
    const index = bitmaps.length;
    const bitmap: Bitmap = { size: `${this.width}x${this.height}`, fill: '', filled: [], drawn: [] };
    bitmaps.push(bitmap);
    if (failing.has(index)) return null;
    return {
      set fillStyle(value: string) {
        bitmap.fill = value;
      },
      fillRect: (...rect: number[]) => bitmap.filled.push(...rect),
      drawImage: (source: HTMLCanvasElement, ...place: number[]) => {
        bitmap.drawn.push(source.dataset.testid ?? null, ...place.map(String));
      },
    } as unknown as CanvasRenderingContext2D;
  } as unknown as HTMLCanvasElement['getContext']);
  vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockImplementation(function (this: HTMLCanvasElement, type?: string) {
    return `data:${type};base64,${btoa(`${this.width}x${this.height}`)}`;
  });
});
afterEach(() => vi.restoreAllMocks());

const measured = (months: number, weightKg: number | null, lengthCm: number | null, headCircumferenceCm: number | null): GrowthMeasurement => ({
  id: months,
  measuredAt: `2025-${String(3 + months).padStart(2, '0')}-05 09:00:00`,
  weightKg,
  lengthCm,
  headCircumferenceCm,
});
const ALL = [measured(1, 4.5, 54, 37), measured(3, 6.1, 60, 40)];
const WEIGHTS = [measured(1, 4.5, null, null), measured(2, 5.4, null, null)];

const cases: Array<{ name: string; list: GrowthMeasurement[]; failing?: number[]; charts: string[]; logged: number }> = [
  { name: 'no measurements: nothing drawn', list: [], charts: [], logged: 0 },
  { name: 'weights only: the weight chart alone', list: WEIGHTS, charts: ['weight'], logged: 0 },
  { name: 'every measure: three pictures, weight, length, head', list: ALL, charts: ['weight', 'length', 'headCircumference'], logged: 0 },
  { name: 'the weight picture failing: left out and logged', list: ALL, failing: [0], charts: ['length', 'headCircumference'], logged: 1 },
  { name: 'every picture failing: none', list: ALL, failing: [0, 1, 2], charts: [], logged: 3 },
];

describe('the growth-chart pictures for print', () => {
  it.each(cases)('$name', async (c) => {
    stored.list = c.list;
    failing = new Set(c.failing);
    let mounted = 0;
    const watcher = new MutationObserver((records) => (mounted += records.reduce((n, r) => n + r.addedNodes.length, 0)));
    watcher.observe(document.body, { childList: true });
    const images = await renderGrowthChartImages(7, '2025-03-05', 'female');
    await Promise.resolve();
    watcher.disconnect();
    expect(mounted > 0).toBe(c.list.length > 0);

    const titles = { weight: 'pediatric.chart.weightTitle', length: 'pediatric.chart.lengthTitle', headCircumference: 'pediatric.chart.headCircumferenceTitle' } as Record<string, string>;
    expect(images.map((image) => image.titleKey)).toEqual(c.charts.map((metric) => titles[metric]));
    for (const image of images) expect(atob(image.pngDataUrl.replace('data:image/png;base64,', ''))).toBe('1360x480');
    // Every chart with a value was drawn, each onto its own white bitmap of twice the size.
    const drawn = bitmaps.filter((b) => b.drawn.length > 0);
    expect(drawn.map((b) => b.drawn[0])).toEqual(c.charts.map((metric) => `growth-chart-canvas-${metric}`));
    for (const bitmap of drawn) expect([bitmap.size, bitmap.fill, bitmap.filled, bitmap.drawn.slice(1)]).toEqual(['1360x480', '#ffffff', [0, 0, 1360, 480], ['0', '0', '1360', '480']]);
    const ours = errors.filter((args) => String(args[0]).startsWith('[pediatric-print]'));
    expect(ours).toHaveLength(c.logged);
    for (const args of ours) expect(String(args[1])).toContain('Canvas 2D context unavailable');
    // The off-screen charts are gone again.
    expect(document.body.innerHTML).toBe('');
  });
});
