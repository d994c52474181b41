// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import type { ReactElement } from 'react';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { GrowthMeasurement } from '../data';
import { changeLanguage } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import type { GrowthChartProps } from './GrowthChart';
import { GrowthChartPanel } from './GrowthChartPanel';

// Each read of a patient's measurements waits until the test answers it.
const pending: Array<{ patientId: number; answer: (list: GrowthMeasurement[]) => void; fail: (e: Error) => void }> = [];
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getPatientGrowthMeasurements: (patientId: number) =>
    new Promise<GrowthMeasurement[]>((answer, fail) => pending.push({ patientId, answer, fail })),
}));
// jsdom has no canvas: a chart shows what it was given.
vi.mock('./GrowthChart', () => ({
  GrowthChart: ({ metric, axisUnit, measurements }: GrowthChartProps) => (
    <div data-testid="chart" data-metric={metric} data-unit={axisUnit} data-values={measurements.map((m) => m.weightKg).join(',')} />
  ),
}));

// The same tree as renderInTheme's without strict mode, so that a rerender keeps the panel's state.
const inTheme = (element: ReactElement) => <MantineProvider>{element}</MantineProvider>;
const weighed = (weightKg: number): GrowthMeasurement => ({ id: weightKg, measuredAt: '2026-01-05T09:00', weightKg, lengthCm: null, headCircumferenceCm: null });
async function answer(patientId: number, list: GrowthMeasurement[]) {
  await act(async () => pending.filter((p) => p.patientId === patientId).forEach((p) => p.answer(list)));
}
const charts = () => screen.queryAllByTestId('chart').map((c) => [c.dataset.metric, c.dataset.unit, c.dataset.values]);
const pressed = () => ['weeks', 'months'].filter((u) => screen.getByTestId(`growth-chart-unit-${u}`).getAttribute('aria-pressed') === 'true');

beforeAll(async () => {
  await changeLanguage('en');
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 0), toFake: ['Date'] });
});
afterAll(() => {
  vi.useRealTimers();
});
afterEach(() => {
  cleanup();
  pending.length = 0;
});

describe('the growth-chart panel', () => {
  it('waits, then shows the disclaimer, the unit switch and the three charts', async () => {
    renderInTheme(<GrowthChartPanel patientId={1} dateOfBirth="2025-03-06" gender="female" />);
    expect(screen.getByTestId('growth-chart-panel-loading')).toBeTruthy();
    await answer(1, [weighed(5), weighed(6)]);
    expect(screen.getByTestId('growth-chart-disclaimer').textContent).toBe(
      'Approximate WHO reference curves (0–5 years), shown for visualization only.',
    );
    // 364 days old: weeks.
    expect(pressed()).toEqual(['weeks']);
    expect(charts()).toEqual([
      ['weight', 'weeks', '5,6'],
      ['length', 'weeks', '5,6'],
      ['headCircumference', 'weeks', '5,6'],
    ]);
    fireEvent.click(screen.getByTestId('growth-chart-unit-months'));
    expect(pressed()).toEqual(['months']);
    expect(charts().map((c) => c[1])).toEqual(['months', 'months', 'months']);
  });

  it('opens in months from 365 days on and keeps its unit when the date of birth changes', async () => {
    const view = renderInTheme(<GrowthChartPanel patientId={1} dateOfBirth="2025-03-05" gender="male" />, { strict: false });
    await answer(1, [weighed(5)]);
    expect(pressed()).toEqual(['months']);
    view.rerender(inTheme(<GrowthChartPanel patientId={1} dateOfBirth="2026-03-01" gender="male" />));
    expect(pressed()).toEqual(['months']);
  });

  it('keeps the shown list while the next patient\u2019s loads, and drops the answer for a patient left', async () => {
    const view = renderInTheme(<GrowthChartPanel patientId={1} dateOfBirth="2025-03-05" gender="male" />, { strict: false });
    await answer(1, [weighed(5)]);
    view.rerender(inTheme(<GrowthChartPanel patientId={2} dateOfBirth="2025-03-05" gender="male" />));
    view.rerender(inTheme(<GrowthChartPanel patientId={3} dateOfBirth="2025-03-05" gender="male" />));
    expect(charts()[0][2]).toBe('5');
    await answer(3, [weighed(9)]);
    await answer(2, [weighed(7)]);
    expect(charts()[0][2]).toBe('9');
  });

  it('says so when nothing is recorded, and keeps waiting when the read fails', async () => {
    renderInTheme(<GrowthChartPanel patientId={1} dateOfBirth="2025-03-05" gender="male" />);
    await answer(1, []);
    expect(screen.getByTestId('growth-chart-empty').textContent).toBe(
      'No measurements recorded yet — add a pediatric consultation to start tracking growth.',
    );
    cleanup();
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderInTheme(<GrowthChartPanel patientId={4} dateOfBirth="2025-03-05" gender="male" />);
    await act(async () => pending.filter((p) => p.patientId === 4).forEach((p) => p.fail(new Error('disk'))));
    expect(screen.getByTestId('growth-chart-panel-loading')).toBeTruthy();
    expect(log).toHaveBeenCalled();
    log.mockRestore();
  });
});
