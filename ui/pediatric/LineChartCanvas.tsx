// A Chart.js line chart on its own canvas, in the screens' font: drawn again from scratch whenever
// its configuration or the window's backing scale changes (once that font is loaded), and released
// when the canvas goes away. On screen it is drawn at as many pixels as it is shown with.
import { Chart, Legend, LinearScale, LineController, LineElement, PointElement, Tooltip, type ChartConfiguration } from 'chart.js';
import { useEffect, useRef } from 'react';
import { useBackingScale } from '../widgets/useBackingScale';
import { CHART_FONT_FAMILY, chartFontLoaded, loadChartFont } from './chartFont';

Chart.register(LineController, LineElement, PointElement, LinearScale, Legend, Tooltip);
Chart.defaults.font.family = CHART_FONT_FAMILY;

export interface LineChartCanvasProps {
  config: ChartConfiguration<'line', Array<{ x: number; y: number }>>;
  /** Exactly this size; without it the chart fills its box's width, 220 px high. */
  fixedSize?: { width: number; height: number };
  testId?: string;
  /** What a screen reader calls the picture, and the id of the element that describes it. */
  label?: string;
  describedBy?: string;
}

export function LineChartCanvas({ config, fixedSize, testId, label, describedBy }: LineChartCanvasProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const scale = useBackingScale();
  // Drawn off-screen at a size of its own, the configuration's resolution holds.
  const drawnAt = fixedSize ? undefined : scale;
  useEffect(() => {
    const target = canvas.current;
    if (!target) return;
    let chart: Chart<'line', Array<{ x: number; y: number }>> | null = null;
    let shown = true;
    const draw = () => {
      if (shown) chart = new Chart(target, drawnAt === undefined ? config : { ...config, options: { ...config.options, devicePixelRatio: drawnAt } });
    };
    if (chartFontLoaded()) draw();
    else void loadChartFont().then(draw);
    return () => {
      shown = false;
      chart?.destroy();
    };
  }, [config, drawnAt]);
  const named = label === undefined ? {} : { role: 'img', 'aria-label': label, 'aria-describedby': describedBy };
  if (fixedSize) {
    return <canvas ref={canvas} width={fixedSize.width} height={fixedSize.height} style={{ width: fixedSize.width, height: fixedSize.height }} data-testid={testId} {...named} />;
  }
  return (
    <div style={{ position: 'relative', width: '100%', height: 220 }}>
      <canvas ref={canvas} data-testid={testId} {...named} />
    </div>
  );
}
