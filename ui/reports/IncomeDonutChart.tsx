// The period's income by service: a donut of slices beside a legend. Hovering a slice or its
// legend entry, or focusing the entry, highlights the slice and shows its amount and share in the
// middle; a click on either, or Enter or Space on the entry, selects the slice, which then stays
// in the middle until it is pressed again or another is. The legend's entries are buttons in the
// Tab order, each read by its label, amount and share: they are the keyboard's way to the slices,
// which the drawing (one picture for a screen reader) does not offer.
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
  const [hovered, setHovered] = useState<number | null>(null);
  // The selected slice is kept by its service's name, so that another period shows the same
  // service selected, or none when the period has no income from it.
  const [selectedLabel, setSelectedLabel] = useState<string | null>(null);
  const { total, arcs } = donutArcs(slices);
  if (arcs.length === 0) return null;
  const found = slices.findIndex((slice) => slice.label === selectedLabel);
  const selected = found >= 0 ? found : null;
  const shown = hovered ?? selected;
  const active = shown !== null ? slices[shown] : undefined;
  const hover = (index: number) => setHovered(index);
  const leave = (index: number) => setHovered((current) => (current === index ? null : current));
  const pointProps = (index: number) => ({
    onMouseEnter: () => hover(index),
    onMouseLeave: () => leave(index),
    onClick: () => setSelectedLabel((current) => (current === slices[index].label ? null : slices[index].label)),
  });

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
      <div className={classes.legend}>
        {slices.map((slice, i) => (
          <button
            key={i}
            type="button"
            className={classes.legendRow}
            aria-pressed={selected === i}
            data-testid="donut-legend-row"
            data-hovered={shown === i}
            onFocus={() => hover(i)}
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
          </button>
        ))}
      </div>
    </div>
  );
}
