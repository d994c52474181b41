// @vitest-environment jsdom
// The two charts as drawn: the donut's arcs, legend, hover and keyboard focus, the line chart's axis, line,
// markers and tooltip; and the axis rounding and short amounts.
import { cleanup, fireEvent, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it } from 'vitest';
import { renderInTheme } from '../shell/testing/render';
import type { ServiceSlice } from './aggregateReport';
import { formatEuroAxis } from './formatEuroAxis';
import { IncomeDonutChart } from './IncomeDonutChart';
import { IncomeLineChart } from './IncomeLineChart';
import { niceMax } from './niceMax';

afterEach(cleanup);

const slicesOf = (values: number[]): ServiceSlice[] => values.map((value, i) => ({ label: `S${i + 1}`, value, color: `#00000${i}` }));
const all = (testId: string) => screen.queryAllByTestId(testId);
const texts = (testId: string) => all(testId).map((e) => e.textContent);

describe('the income donut', () => {
  it.each([
    { name: 'two slices', values: [300, 100], dashes: ['281.24 95.75', '92.75 284.24'], offsets: ['0.00', '-282.74'], shares: ['75%', '25%'] },
    { name: 'a single slice', values: [50], dashes: ['375.49 1.50'], offsets: ['0.00'], shares: ['100%'] },
    { name: 'a slice under 0.4 %', values: [1000, 3], dashes: ['374.36 2.63', '0.00 376.99'], offsets: ['0.00', '-375.86'], shares: ['100%', '0%'] },
  ])('draws $name as dashes along the circle, each 1.5 units short', ({ values, dashes, offsets, shares }) => {
    renderInTheme(<IncomeDonutChart slices={slicesOf(values)} totalLabel="Total" />);
    const circles = all('donut-slice');
    expect(circles.map((c) => c.getAttribute('stroke-dasharray'))).toEqual(dashes);
    expect(circles.map((c) => c.getAttribute('stroke-dashoffset'))).toEqual(offsets);
    expect(texts('donut-legend-share')).toEqual(shares);
    expect(screen.getByRole('img', { name: 'Income by service' }).querySelector('g')?.getAttribute('transform')).toBe('rotate(-90 80 80)');
  });

  it.each([[[]], [[0, 0]]])('draws nothing at all for the slices %j', (values) => {
    const { container } = renderInTheme(<IncomeDonutChart slices={slicesOf(values)} totalLabel="Total" />);
    expect([container.querySelector('svg'), all('income-donut')]).toEqual([null, []]);
  });

  it('shows the total in the middle, and a hovered legend row its slice, amount and share', () => {
    renderInTheme(<IncomeDonutChart slices={slicesOf([300, 100.25])} totalLabel="Total" />);
    const centre = () => [texts('donut-centre-label')[0], texts('donut-centre-amount')[0], texts('donut-centre-share')[0]];
    expect(centre()).toEqual(['Total', '€400.25', undefined]);
    fireEvent.mouseEnter(all('donut-legend-row')[1]);
    expect(centre()).toEqual(['S2', '€100.25', '25%']);
    expect(screen.getByTestId('donut-centre-amount').style.color).toBe('rgb(0, 0, 1)');
    expect(all('donut-slice').map((c) => [c.getAttribute('opacity'), c.getAttribute('stroke-width')])).toEqual([
      ['0.35', '26'],
      ['1', '31'],
    ]);
    fireEvent.mouseLeave(all('donut-legend-row')[1]);
    fireEvent.mouseEnter(all('donut-slice')[0]);
    expect(centre()).toEqual(['S1', '€300.00', '75%']);
    fireEvent.mouseLeave(all('donut-slice')[0]);
    expect(centre()).toEqual(['Total', '€400.25', undefined]);
  });

  it('offers each slice in the Tab order as a legend entry, read with its label, amount and share, that shows it in the middle while focused', async () => {
    const user = userEvent.setup();
    renderInTheme(<IncomeDonutChart slices={slicesOf([300, 100.25])} totalLabel="Total" />);
    const centre = () => [texts('donut-centre-label')[0], texts('donut-centre-amount')[0], texts('donut-centre-share')[0]];
    const entries = all('donut-legend-row');
    expect(screen.getAllByRole('listitem')).toEqual(entries);
    expect(entries[1].textContent).toBe('S2 €100.25 25%');

    await user.tab();
    expect(document.activeElement).toBe(entries[0]);
    // The focused entry shows its slice in the middle, as a pointer over it does.
    expect(centre()).toEqual(['S1', '€300.00', '75%']);
    await user.tab();
    expect([document.activeElement, centre()]).toEqual([entries[1], ['S2', '€100.25', '25%']]);
    expect(all('donut-slice').map((c) => c.getAttribute('stroke-width'))).toEqual(['26', '31']);
    await user.tab();
    expect([document.activeElement, centre()]).toEqual([document.body, ['Total', '€400.25', undefined]]);
  });
});

const pointsOf = (values: number[]) => values.map((value, i) => ({ label: `P${i}`, value }));

/** Moves the pointer over a drawing shown 1000 px wide to `x` px from its left edge. */
function hoverAt(x: number) {
  const svg = screen.getByRole('img', { name: 'Income over time' });
  svg.getBoundingClientRect = () => ({ left: 0, top: 0, width: 1000, height: 300, right: 1000, bottom: 300, x: 0, y: 0, toJSON: () => ({}) });
  fireEvent.mouseMove(svg, { clientX: x });
}

describe('the income line chart', () => {
  it.each([
    { max: 1000, labels: ['€0', '€250', '€500', '€750', '€1.0k'] },
    { max: 2400, labels: ['€0', '€625', '€1.3k', '€1.9k', '€2.5k'] },
    { max: 0.4, labels: ['€0', '€0', '€1', '€1', '€1'] },
  ])('labels the axis for a largest value of $max', ({ max, labels }) => {
    renderInTheme(<IncomeLineChart points={pointsOf([0, max])} />);
    expect(texts('line-axis-label')).toEqual(labels);
  });

  it('draws a single point in the middle with its marker, no line and an area of nothing', () => {
    renderInTheme(<IncomeLineChart points={pointsOf([40])} />);
    expect(all('line-marker').map((m) => [m.getAttribute('cx'), m.getAttribute('cy')])).toEqual([['518', '66']]);
    expect(all('line-path')).toEqual([]);
    expect(screen.getByTestId('line-area').getAttribute('d')).toBe('M518.0,66.0 L518.0,266.0 L518.0,266.0 Z');
  });

  it('writes the line with one decimal and labels every n-th and the last point', () => {
    renderInTheme(<IncomeLineChart points={pointsOf([0, 10, 3, 0, 0, 0, 0, 0, 0])} everyNthLabel={3} />);
    const d = screen.getByTestId('line-path').getAttribute('d')!;
    expect(d).toMatch(/^M\d+\.\d,\d+\.\d( L\d+\.\d,\d+\.\d){8}$/);
    expect(d.startsWith('M56.0,266.0 L171.5,16.0 L287.0,191.0 ')).toBe(true);
    expect(texts('line-point-label')).toEqual(['P0', 'P3', 'P6', 'P8']);
    expect(all('line-marker')).toHaveLength(9);
  });

  it('has no markers past 14 points but still the hover circle', () => {
    renderInTheme(<IncomeLineChart points={pointsOf(Array.from({ length: 15 }, (_, i) => i))} />);
    expect(all('line-marker')).toEqual([]);
    hoverAt(500);
    expect(screen.getByTestId('line-hover-circle').getAttribute('cx')).toBe('518');
  });

  it.each([
    { x: 50, point: 'P0', value: '€5.00', side: 'right' },
    { x: 950, point: 'P10', value: '€15.00', side: 'left' },
    { x: 520, point: 'P5', value: '€10.00', side: 'centre' },
  ])('opens the tooltip of a pointer at $x px of 1000 towards the inside ($side)', ({ x, point, value, side }) => {
    renderInTheme(<IncomeLineChart points={pointsOf(Array.from({ length: 11 }, (_, i) => i + 5))} />);
    hoverAt(x);
    const tip = screen.getByTestId('line-tooltip');
    expect([tip.textContent, tip.dataset.side]).toEqual([`${point}${value}`, side]);
    expect(screen.getByTestId('line-crosshair').getAttribute('x1')).toBe(screen.getByTestId('line-hover-circle').getAttribute('cx'));
    fireEvent.mouseLeave(screen.getByRole('img', { name: 'Income over time' }));
    expect(all('line-tooltip')).toEqual([]);
  });
});

it.each([
  [0, 1], [-5, 1], [0.3, 0.5], [1, 1], [7, 10], [10, 10], [120, 200], [250, 250], [251, 500],
  [1000, 1000], [2400, 2500], [5001, 10000], [1e6, 1e6], [0.001, 0.001],
])('niceMax(%d) is %d', (v, top) => {
  expect(niceMax(v)).toBe(top);
});

it.each([
  [0, '€0'], [0.5, '€1'], [62.5, '€63'], [625, '€625'], [1000, '€1.0k'], [1250, '€1.3k'], [1875, '€1.9k'], [12500, '€12.5k'],
])('formatEuroAxis(%d) is %s', (amount, text) => {
  expect(formatEuroAxis(amount)).toBe(text);
});
