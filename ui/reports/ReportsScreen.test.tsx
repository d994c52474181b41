// @vitest-environment jsdom
// The reports screen over a data store whose answers the test releases one by one: what shows
// before the first answer, that an answer for a period no longer shown changes nothing, that a
// failed load keeps the figures held, and the daily table of a week.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import type { ReportRow } from '../data';
import { parseLocalDateTime, setClock, toDatabaseStamp } from '../data/testing/timeAndDates';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ReportsScreen } from './ReportsScreen';

interface Pending {
  period: string;
  resolve: (rows: ReportRow[]) => void;
  reject: (error: unknown) => void;
}

const store = vi.hoisted(() => ({ calls: [] as Pending[] }));

vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getSessionServicesBetween: (from: string, to: string) =>
    new Promise<ReportRow[]>((resolve, reject) => store.calls.push({ period: `${from}..${to}`, resolve, reject })),
}));

const row = (id: number, sessionId: number, price: number, local: string): ReportRow => ({
  id,
  sessionId,
  serviceId: id,
  name: `Service ${id}`,
  price,
  kind: 'simple',
  createdAt: toDatabaseStamp(parseLocalDateTime(local)!),
});

/** Answers the load of a period (the latest one made for it). */
async function answer(period: string, rows: ReportRow[] | Error) {
  const call = store.calls.filter((c) => c.period === period).at(-1);
  if (!call) throw new Error(`no load of ${period}; loads: ${store.calls.map((c) => c.period).join(', ')}`);
  await act(async () => (rows instanceof Error ? call.reject(rows) : call.resolve(rows)));
}

const tiles = () => ['patients', 'services', 'income'].map((k) => screen.getByTestId(`reports-stat-${k}-value`).textContent);
const placeholders = () => screen.queryAllByTestId(/-empty$/).map((e) => (e.querySelector('.mantine-Loader-root') ? 'spinner' : e.textContent));

beforeEach(async () => {
  store.calls = [];
  setClock(() => parseLocalDateTime('2026-03-11T10:00')!);
  await i18n.changeLanguage('en');
});

afterEach(() => {
  cleanup();
  setClock(null);
});

it('reads 0, 0 and €0.00 with both charts loading until the first answer, and shows no daily table for a day', async () => {
  renderInTheme(<ReportsScreen />);
  expect([...new Set(store.calls.map((c) => c.period))]).toEqual(['2026-03-11..2026-03-11']);
  expect(tiles()).toEqual(['0', '0', '€0.00']);
  expect(placeholders()).toEqual(['spinner', 'spinner']);
  expect(screen.queryByTestId('reports-daily')).toBeNull();
  expect([screen.getByTestId('reports-next').hasAttribute('disabled'), screen.getByTestId('reports-today').hasAttribute('disabled')]).toEqual([true, true]);

  await answer('2026-03-11..2026-03-11', [row(1, 1, 0, '2026-03-11T09:00')]);
  // A free service: counted, but neither chart has anything to draw.
  expect(tiles()).toEqual(['1', '1', '€0.00']);
  expect(placeholders()).toEqual(['No data for this period.', 'No data for this period.']);
});

it('drops the answer of a period no longer shown and keeps the figures held when a load fails', async () => {
  renderInTheme(<ReportsScreen />);
  fireEvent.click(screen.getByTestId('reports-granularity-week'));
  await answer('2026-03-11..2026-03-11', [row(1, 1, 99, '2026-03-11T09:00')]);
  expect(tiles()).toEqual(['0', '0', '€0.00']);
  expect(placeholders()).toEqual(['spinner', 'spinner', 'spinner']);

  await answer('2026-03-09..2026-03-15', [row(2, 1, 0.25, '2026-03-09T09:00'), row(3, 2, 0.5, '2026-03-10T09:00')]);
  expect(tiles()).toEqual(['2', '2', '€0.75']);
  // Bars against at least 1 euro: the best day, 0.50, gets 40 px.
  expect(screen.getAllByTestId('reports-day-row').map((r) => [r.dataset.ymd, r.querySelector<HTMLElement>('[data-testid="reports-day-bar"]')?.style.width])).toEqual([
    ['2026-03-10', '40px'],
    ['2026-03-09', '20px'],
  ]);

  fireEvent.click(screen.getByTestId('reports-prev'));
  expect([screen.getByTestId('reports-next').hasAttribute('disabled'), screen.getByTestId('reports-today').hasAttribute('disabled')]).toEqual([false, false]);
  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await answer('2026-03-02..2026-03-08', new Error('database is locked'));
  expect(tiles()).toEqual(['2', '2', '€0.75']);
  expect(placeholders()).toEqual([]);
  expect(logged).toHaveBeenCalled();
  logged.mockRestore();
});
