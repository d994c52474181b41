// A Chart.js line chart on its own canvas: drawn again from scratch whenever its configuration
// changes, and released when the canvas goes away.
import { Chart, Legend, LinearScale, LineController, LineElement, PointElement, Tooltip, type ChartConfiguration } from 'chart.js';
import { useEffect, useRef } from 'react';

Chart.register(LineController, LineElement, PointElement, LinearScale, Legend, Tooltip);

export interface LineChartCanvasProps {
  config: ChartConfiguration<'line', Array<{ x: number; y: number }>>;
  /** Exactly this size; without it the chart fills its box's width, 220 px high. */
  fixedSize?: { width: number; height: number };
  testId?: string;
}

export function LineChartCanvas({ config, fixedSize, testId }: LineChartCanvasProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (!canvas.current) return;
    const chart = new Chart(canvas.current, config);
    return () => chart.destroy();
  }, [config]);
  if (fixedSize) {
    return <canvas ref={canvas} width={fixedSize.width} height={fixedSize.height} style={{ width: fixedSize.width, height: fixedSize.height }} data-testid={testId} />;
  }
  return (
    <div style={{ position: 'relative', width: '100%', height: 220 }}>
      <canvas ref={canvas} data-testid={testId} />
    </div>
  );
}
