// The colours of a growth chart: on screen the light theme's, in print a fixed set that stays
// legible on paper.

export interface ChartColors {
  p3: string;
  /** Shared by the P25 and P75 lines. */
  p25p75: string;
  p50: string;
  p97: string;
  /** The child's line and dots. */
  point: string;
  grid: string;
}

export const CHART_COLORS: Readonly<ChartColors> = Object.freeze({
  p3: '#d1d1d1',
  p25p75: '#e0e0e0',
  p50: '#242424',
  p97: '#d1d1d1',
  point: '#bc2f32',
  grid: '#f0f0f0',
});

export const PRINT_CHART_COLORS: Readonly<ChartColors> = Object.freeze({
  p3: '#bdbdbd',
  p25p75: '#9e9e9e',
  p50: '#242424',
  p97: '#bdbdbd',
  point: '#c50f1f',
  grid: '#e0e0e0',
});
