// The period's income by service: a donut of slices beside a legend. Hovering a slice or its
// legend entry, or focusing the entry, highlights the slice and shows its amount and share in the
// middle. The legend's entries are a list whose items are in the Tab order, each read by its
// label, amount and share: they are the keyboard's way to the slices, which the drawing (one
// picture for a screen reader) does not offer.
import { useState } from 'react';
import { formatEuro } from '../documents/formatEuro';
import type { ServiceSlice } from './aggregateReport';
import { donutArcs, DONUT_RADIUS } from './donutGeometry';
import { formatShare } from './formatShare';
import classes from './IncomeDonutChart.module.css';

export interface IncomeDonutChartProps {
  slices: ServiceSlice[];
  /** Shown in the middle while no slice is hovered. */
  totalLabel: string;
}

export function IncomeDonutChart({ slices, totalLabel }: IncomeDonutChartProps) {
  const [shown, setShown] = useState<number | null>(null);
  const { total, arcs } = donutArcs(slices);
  if (arcs.length === 0) return null;
  const active = shown !== null ? slices[shown] : undefined;
  const show = (index: number) => setShown(index);
  const leave = (index: number) => setShown((current) => (current === index ? null : current));
  const pointProps = (index: number) => ({ onMouseEnter: () => show(index), onMouseLeave: () => leave(index) });

  return (
    <div className={classes.row} data-testid="income-donut">
      <div className={classes.donut}>
        <svg viewBox="0 0 160 160" width={180} height={180} role="img" aria-label="Income by service">
          <g transform="rotate(-90 80 80)">
            {arcs.map((arc, i) => (
              <circle
                key={i}
                data-testid="donut-slice"
                className={classes.slice}
                cx={80}
                cy={80}
                r={DONUT_RADIUS}
                fill="none"
                stroke={slices[i].color}
                strokeWidth={shown === i ? 31 : 26}
                strokeDasharray={`${arc.dash.toFixed(2)} ${arc.gap.toFixed(2)}`}
                strokeDashoffset={arc.offset.toFixed(2)}
                opacity={shown !== null && shown !== i ? 0.35 : 1}
                {...pointProps(i)}
              />
            ))}
          </g>
        </svg>
        <div className={classes.centre} data-testid="donut-centre">
          <div className={classes.centreLabel} data-testid="donut-centre-label">
            {active ? active.label : totalLabel}
          </div>
          <div className={classes.centreAmount} style={{ color: active ? active.color : '#242424' }} data-testid="donut-centre-amount">
            {formatEuro(active ? active.value : total)}
          </div>
          {active && (
            <div className={classes.centreShare} data-testid="donut-centre-share">
              {formatShare(active.value, total)}
            </div>
          )}
        </div>
      </div>
      <ul className={classes.legend}>
        {slices.map((slice, i) => (
          <li
            key={i}
            tabIndex={0}
            className={classes.legendRow}
            data-testid="donut-legend-row"
            data-hovered={shown === i}
            onFocus={() => show(i)}
            onBlur={() => leave(i)}
            {...pointProps(i)}
          >
            <span className={classes.swatch} style={{ background: slice.color }} />
            {/* The spaces keep the parts apart in the name a screen reader reads; the row's
                layout does not draw them. */}
            <span className={classes.legendLabel} data-testid="donut-legend-label">
              {slice.label}
            </span>{' '}
            <span className={classes.legendAmount} data-testid="donut-legend-amount">
              {formatEuro(slice.value)}
            </span>{' '}
            <span className={classes.legendShare} data-testid="donut-legend-share">
              {formatShare(slice.value, total)}
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}
