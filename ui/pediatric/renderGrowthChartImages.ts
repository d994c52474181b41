// The child's three growth charts as pictures for the pediatric report: drawn off-screen in the
// main window at the print size, months on the age axis and the print colours, copied to PNGs
// and removed again.
import { MantineProvider } from '@mantine/core';
import { createElement } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { getPatientGrowthMeasurements } from '../data';
import type { GrowthChartImage } from '../documents/PediatricVisitSnapshot';
import { loadChartFont } from './chartFont';
import { chartPngDataUrl } from './chartPngDataUrl';
import { PRINT_CHART_COLORS } from './chartColors';
import { GrowthChart } from './GrowthChart';
import { GROWTH_CHARTS } from './growthCharts';
import { measureSince } from './measureSince';

export const SNAPSHOT_WIDTH = 680;
export const SNAPSHOT_HEIGHT = 240;

// The page's own provider has set the theme up already; this one only gives the cards their context.
const THEME = { forceColorScheme: 'light', withCssVariables: false, withGlobalClasses: false } as const;
const SIZE = { width: SNAPSHOT_WIDTH, height: SNAPSHOT_HEIGHT };

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

/** The name under which each drawing's time is kept in the page's performance timeline. */
export const CHART_IMAGES_MEASURE = 'pediatric-print: growth-chart images';

export async function renderGrowthChartImages(patientId: number, dateOfBirth: string, gender: string | null | undefined): Promise<GrowthChartImage[]> {
  const started = performance.now();
  const measurements = await getPatientGrowthMeasurements(patientId);
  if (measurements.length === 0) return [];
  // With the font in, each chart draws as it mounts.
  await loadChartFont();

  const area = document.createElement('div');
  area.setAttribute('aria-hidden', 'true');
  area.style.cssText = `position: fixed; left: -10000px; top: 0; width: ${SNAPSHOT_WIDTH}px; pointer-events: none;`;
  document.body.appendChild(area);
  const root = createRoot(area);
  try {
    const charts = GROWTH_CHARTS.map((chart) =>
      createElement(GrowthChart, {
        key: chart.metric,
        ...chart,
        dateOfBirth,
        gender,
        measurements,
        axisUnit: 'months',
        colors: PRINT_CHART_COLORS,
        fixedSize: SIZE,
      }),
    );
    flushSync(() => root.render(createElement(MantineProvider, THEME, charts)));
    // Laid out and painted; the charts draw without animation, so they are complete.
    await nextFrame();
    await nextFrame();

    const images: GrowthChartImage[] = [];
    for (const chart of GROWTH_CHARTS) {
      const canvas = area.querySelector<HTMLCanvasElement>(`canvas[data-testid="growth-chart-canvas-${chart.metric}"]`);
      if (!canvas) continue; // no value of this measure: no chart
      try {
        images.push({ titleKey: chart.titleKey, pngDataUrl: chartPngDataUrl(canvas, SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT) });
      } catch (error) {
        console.error(`[pediatric-print] the ${chart.metric} chart could not be made a picture:`, error);
      }
    }
    return images;
  } finally {
    root.unmount();
    area.remove();
    measureSince(CHART_IMAGES_MEASURE, started);
  }
}
