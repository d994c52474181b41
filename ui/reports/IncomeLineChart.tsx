// The period's income over time: a line over a filled area with a value axis. Hovering shows a
// crosshair and a tooltip for the nearest point.
import { useState, type MouseEvent } from 'react';
import { formatEuro } from '../documents/formatEuro';
import type { ChartPoint } from './buildLinePoints';
import {
  CHART_HEIGHT,
  CHART_WIDTH,
  gridLines,
  lineScale,
  nearestIndex,
  PLOT_BOTTOM,
  PLOT_LEFT,
  PLOT_RIGHT,
  PLOT_TOP,
  tooltipSide,
} from './lineChartGeometry';
import classes from './IncomeLineChart.module.css';

export const LINE_COLOR = '#2a78d6';
const MAX_MARKERS = 14;

export interface IncomeLineChartProps {
  points: ChartPoint[];
  /** A point label on every so many points, and on the last. */
  everyNthLabel?: number;
}

const coordinate = (x: number, y: number) => `${x.toFixed(1)},${y.toFixed(1)}`;

export function IncomeLineChart({ points, everyNthLabel = 1 }: IncomeLineChartProps) {
  const [hovered, setHovered] = useState<number | null>(null);
  const n = points.length;
  const scale = lineScale(points.map((p) => p.value));
  const outline = points.map((p, i) => coordinate(scale.x(i), scale.y(p.value)));
  const every = Math.max(1, Math.floor(everyNthLabel));
  const active = hovered !== null && hovered < n ? hovered : null;

  const onMouseMove = (event: MouseEvent<SVGSVGElement>) => {
    if (n === 0) return;
    const box = event.currentTarget.getBoundingClientRect();
    if (!(box.width > 0)) return;
    setHovered(nearestIndex(((event.clientX - box.left) / box.width) * CHART_WIDTH, n));
  };

  return (
    <div className={classes.chart} data-testid="income-line">
      <svg
        className={classes.drawing}
        viewBox={`0 0 ${CHART_WIDTH} ${CHART_HEIGHT}`}
        role="img"
        aria-label="Income over time"
        onMouseMove={onMouseMove}
        onMouseLeave={() => setHovered(null)}
      >
        {gridLines(scale.max).map(({ value, label }) => (
          <g key={value} data-testid="line-grid">
            <line x1={PLOT_LEFT} x2={PLOT_RIGHT} y1={scale.y(value)} y2={scale.y(value)} stroke="#e0e0e0" strokeWidth={1} vectorEffect="non-scaling-stroke" />
            <text className={classes.axisLabel} x={48} y={scale.y(value) + 4} textAnchor="end" data-testid="line-axis-label">
              {label}
            </text>
          </g>
        ))}
        {points.map((p, i) =>
          i % every === 0 || i === n - 1 ? (
            <text key={i} className={classes.axisLabel} x={scale.x(i)} y={290} textAnchor="middle" data-testid="line-point-label">
              {p.label}
            </text>
          ) : null,
        )}
        {n > 0 && (
          <path
            data-testid="line-area"
            d={`M${outline.join(' L')} L${coordinate(scale.x(n - 1), PLOT_BOTTOM)} L${coordinate(scale.x(0), PLOT_BOTTOM)} Z`}
            fill={LINE_COLOR}
            fillOpacity={0.12}
          />
        )}
        {n > 1 && (
          <path
            data-testid="line-path"
            d={`M${outline.join(' L')}`}
            fill="none"
            stroke={LINE_COLOR}
            strokeWidth={2.5}
            strokeLinejoin="round"
            strokeLinecap="round"
            vectorEffect="non-scaling-stroke"
          />
        )}
        {n <= MAX_MARKERS &&
          points.map((p, i) => (
            <circle key={i} data-testid="line-marker" cx={scale.x(i)} cy={scale.y(p.value)} r={4} fill={LINE_COLOR} stroke="#ffffff" strokeWidth={1.5} />
          ))}
        {active !== null && (
          <>
            <line
              data-testid="line-crosshair"
              x1={scale.x(active)}
              x2={scale.x(active)}
              y1={PLOT_TOP}
              y2={PLOT_BOTTOM}
              stroke="#d1d1d1"
              strokeWidth={1}
              strokeDasharray="4 4"
              vectorEffect="non-scaling-stroke"
            />
            <circle data-testid="line-hover-circle" cx={scale.x(active)} cy={scale.y(points[active].value)} r={6} fill={LINE_COLOR} stroke="#ffffff" strokeWidth={2} />
          </>
        )}
      </svg>
      {active !== null && (
        <div
          className={classes.tooltip}
          data-testid="line-tooltip"
          data-side={tooltipSide(scale.x(active) / CHART_WIDTH)}
          style={{ left: `${(scale.x(active) / CHART_WIDTH) * 100}%` }}
        >
          <div className={classes.tooltipLabel}>{points[active].label}</div>
          <div className={classes.tooltipValue}>{formatEuro(points[active].value)}</div>
        </div>
      )}
    </div>
  );
}
